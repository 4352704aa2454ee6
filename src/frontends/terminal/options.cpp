#include "frontends/terminal/options.h"

#include <getopt.h>

#include <string_view>

namespace terminal {

namespace {

constexpr option kLongOptions[] = {
    {"colours", required_argument, nullptr, 'c'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

std::optional<text_render::ColourMode> ColoursNamed(std::string_view name) {
  if (name == "16") return text_render::ColourMode::kStandard16;
  if (name == "256") return text_render::ColourMode::kPalette256;
  if (name == "24bit") return text_render::ColourMode::kTrueColour;
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv, IntroOptions& options, std::string& error) {
  optind = 0;  // a fresh scan (glibc), however often it is called
  opterr = 0;  // the messages are ours, one line each
  bool help = false, version = false;
  for (;;) {
    int index = -1;
    // '+': options end at the first operand; ':': a missing value is told apart.
    const int c = getopt_long(argc, argv, "+:hV", kLongOptions, &index);
    if (c == -1) break;
    const std::string given = optind > 0 && optind <= argc ? argv[optind - 1] : "";
    switch (c) {
      case 'c': {
        const std::optional<text_render::ColourMode> colours = ColoursNamed(optarg);
        if (!colours) {
          error = std::string("--colours takes 16, 256 or 24bit, not '") + optarg + "'";
          return CommandLine::kBad;
        }
        if (options.colours) {
          error = "--colours given twice";
          return CommandLine::kBad;
        }
        options.colours = colours;
        break;
      }
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      case ':':
        error = "option '" + given + "' needs a value";
        return CommandLine::kBad;
      default:
        if (given.rfind("--", 0) != 0) {
          error = std::string("unknown option '-") + static_cast<char>(optopt) + "' (try --help)";
        } else if (optopt != 0) {  // a known long option given a value
          error = "option '" + given.substr(0, given.find('=')) + "' takes no value";
        } else {
          error = "unknown option '" + given + "' (try --help)";
        }
        return CommandLine::kBad;
    }
  }
  if (optind < argc) {
    error = std::string("takes no arguments, got '") + argv[optind] + "' (try --help)";
    return CommandLine::kBad;
  }
  if (help) return CommandLine::kHelp;
  if (version) return CommandLine::kVersion;
  return CommandLine::kRun;
}

const char* HelpText() {
  return R"(usage: korvex-intro [--colours 16|256|24bit] | --help | --version

Plays the "korvex syndicatrium" DOS text-mode intro in this terminal: a
white flash, a fade to the logo, drips beneath it until a key is pressed,
then the credits, which stay, with the shell's prompt below them. The
top-left 80x25 cells of the controlling terminal are the PC's screen; it
must be at least that large and able to place the cursor.

  --colours 16|256|24bit  the colours to send: the 16 standard ones, the
                          256-colour palette, or 24-bit RGB (default: the
                          guess from TERM, COLORTERM and terminfo; NO_COLOR
                          is not honoured, colour being what it shows)
  -h, --help              print this help and exit
  -V, --version           print the version and exit

Keys: any key ends the drips at the end of the current pass; the intro never
reads it, so every key typed reaches the shell afterwards. Ctrl-\ is
Ctrl-Break: "^C", the typed keys dropped, exit 255. Ctrl-Z suspends it, fg
resumes it with a full repaint.

Exit codes: 0 after the credits; 255 after Ctrl-Break, SIGINT or SIGTERM;
1 when it cannot run (no terminal, smaller than 80x25, TERM=dumb, or in the
background with nothing to bring it forward); 2 for a bad command line;
128+N when ended by signal N.
)";
}

}  // namespace terminal
