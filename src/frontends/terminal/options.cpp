#include "frontends/terminal/options.h"

#include <string>
#include <string_view>

#include "frontends/terminal/terminal_query.h"
#include "frontends/terminal/terminal_screen.h"
#include "pc/hardware.h"

namespace terminal {

namespace {

std::optional<text_render::ColourMode> ColoursNamed(std::string_view name) {
  if (name == "16") return text_render::ColourMode::kStandard16;
  if (name == "256") return text_render::ColourMode::kPalette256;
  if (name == "24bit") return text_render::ColourMode::kTrueColour;
  return std::nullopt;
}

}  // namespace

cli::CommandLine DeclareCommandLine(IntroOptions& options) {
  cli::CommandLine line("korvex-intro");
  line.Value("colours", "16, 256 or 24bit", [&options](const std::string& value) {
    options.colours = ColoursNamed(value);
    return options.colours.has_value();
  });
  line.Spelling("colors");
  line.OptionalValue("pixels", "auto, kitty or sixel", "auto", [&options](const std::string& value) {
    options.pixels = PixelRequestNamed(value);
    return options.pixels.has_value();
  });
  cli::DeclarePlay(line, options.play);
  const std::string screen = std::to_string(pc::kColumns) + "x" + std::to_string(pc::kRows);
  line.Help("colours", "16|256|24bit",
            "the colours to send (also spelt --colors): the 16\n"
            "standard ones, the 256-colour palette, or 24-bit\n"
            "RGB; overrides the guess from the environment and\n"
            "terminfo (NO_COLOR is not honoured, colour being\n"
            "what it shows)")
      .Help("pixels", "[auto|kitty|sixel]",
            "the VGA's own pixels in the top-left " + screen + " cells,\n"
            "through the kitty graphics protocol or sixel;\n"
            "auto (the default) chooses by the terminal's\n"
            "answers to the kitty graphics query and one device\n"
            "attributes request (a wait of at most " + std::to_string(kQueryWaitMs / 1000) + " s), and\n"
            "where it finds neither says so in one line and\n"
            "plays in text")
      .Help("passes", "N",
            "the drips end after pass N (" + cli::PassesRange() + ") as if a\n"
            "key had come, a key of the PC's own: nothing\n"
            "reaches this terminal's input")
      .Help("loop", "",
            "play again and again, each run on a fresh PC, on\n"
            "the alternate screen (default: " + std::to_string(cli::kLoopPasses) + " passes a run);\n"
            "any key ends it at once")
      .Help("pause", "S",
            "with --loop: the credits stand S seconds before\n"
            "the next run (default " + cli::LoopPauseSeconds() + ")");
  return line;
}

std::string HelpText(const cli::CommandLine& line) {
  const std::string screen = std::to_string(pc::kColumns) + "x" + std::to_string(pc::kRows);
  const std::string rows = std::to_string(kMinimumRows);
  const std::string smallest = std::to_string(kMinimumColumns) + "x" + rows;
  const std::string breakCode = std::to_string(pc::kBreakExitCode);
  return R"(usage: korvex-intro [--colours 16|256|24bit] [--pixels [auto|kitty|sixel]]
                    [--passes N] [--loop [--pause S]]
       korvex-intro --help | --version

Plays the "korvex syndicatrium" DOS text-mode intro in this terminal: a
white flash, a fade to the logo, drips beneath it until a key is pressed,
then the credits, which stay, with the shell's prompt below them. The
top-left )" + screen + R"( cells of the controlling terminal are the PC's screen (on
one of )" + rows + R"( rows, all but the lowest); it must be at least )" + smallest + R"( and able to
place the cursor.

)" + line.HelpList(26) + R"(
Keys: any key ends the drips at the end of the current pass; the intro never
reads it, so every key typed reaches the shell afterwards (in --loop, any
key is read and ends the program). Ctrl-C and Ctrl-\ are Ctrl-Break: "^C",
the typed keys dropped, exit )" + breakCode + R"(. Ctrl-Z suspends it, fg resumes it with a
repaint.

Exit codes: 0 after the credits (or a key in --loop); )" + breakCode + R"( after Ctrl-Break,
SIGINT or SIGTERM; 1 when it cannot run (no terminal, smaller than )" + smallest + R"(,
TERM=dumb, or in the background with nothing to bring it forward); )" +
         std::to_string(cli::kBadCommandLineExit) + R"( for a
bad command line; 128+N when ended by signal N.
)";
}

}  // namespace terminal
