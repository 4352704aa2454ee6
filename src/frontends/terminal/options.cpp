#include "frontends/terminal/options.h"

#include <string_view>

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
  return line;
}

const char* HelpText() {
  return R"(usage: korvex-intro [--colours 16|256|24bit] [--pixels [auto|kitty|sixel]]
                    [--passes N] [--loop [--pause S]]
       korvex-intro --help | --version

Plays the "korvex syndicatrium" DOS text-mode intro in this terminal: a
white flash, a fade to the logo, drips beneath it until a key is pressed,
then the credits, which stay, with the shell's prompt below them. The
top-left 80x25 cells of the controlling terminal are the PC's screen (on
one of 24 rows, all but the lowest); it must be at least 80x24 and able to
place the cursor.

  --colours 16|256|24bit  the colours to send (also spelt --colors): the 16
                          standard ones, the 256-colour palette, or 24-bit
                          RGB; overrides the guess from the environment and
                          terminfo (NO_COLOR is not honoured, colour being
                          what it shows)
  --pixels [auto|kitty|sixel]
                          the VGA's own pixels in the top-left 80x25 cells,
                          through the kitty graphics protocol or sixel;
                          auto (the default) chooses by the terminal's
                          markers and its answer to one device attributes
                          request, and where it finds neither says so in
                          one line and plays in text
  --passes N              the drips end after pass N (1 to 1000000) as if a
                          key had come, a key of the PC's own: nothing
                          reaches this terminal's input
  --loop                  play again and again, each run on a fresh PC, on
                          the alternate screen (default: 3 passes a run);
                          any key ends it at once
  --pause S               with --loop: the credits stand S seconds before
                          the next run (default 5)
  -h, --help              print this help and exit
  -V, --version           print the version and exit

Keys: any key ends the drips at the end of the current pass; the intro never
reads it, so every key typed reaches the shell afterwards (in --loop, any
key is read and ends the program). Ctrl-C and Ctrl-\ are Ctrl-Break: "^C",
the typed keys dropped, exit 255. Ctrl-Z suspends it, fg resumes it with a
repaint.

Exit codes: 0 after the credits (or a key in --loop); 255 after Ctrl-Break,
SIGINT or SIGTERM; 1 when it cannot run (no terminal, smaller than 80x24,
TERM=dumb, or in the background with nothing to bring it forward); 2 for a
bad command line; 128+N when ended by signal N.
)";
}

}  // namespace terminal
