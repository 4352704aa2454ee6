#include "frontends/window/options.h"

#include <optional>
#include <string>

#include "host/cli/picture_options.h"

namespace window {

cli::CommandLine DeclareCommandLine(Options& options) {
  cli::CommandLine line("korvex-window");
  line.Number("scale", 1, kMaxScale, [&options](std::int64_t n) { options.scale = static_cast<int>(n); });
  cli::DeclareAspect(line, options.aspect);
  line.Value("adapter", std::string(model::kAdapterChoices), [&options](const std::string& value) {
    const std::optional<model::Adapter> adapter = model::AdapterNamed(value);
    if (adapter) options.adapter = *adapter;
    return adapter.has_value();
  });
  line.Flag("exit-at-end", [&options] { options.exitAtEnd = true; })
      .Flag("fullscreen", [&options] { options.fullscreen = true; });
  cli::DeclarePlay(line, options.play);
  line.Together([&options] {
    return options.exitAtEnd && options.play.loop ? "--exit-at-end and --loop do not go together" : "";
  });
  return line;
}

const char* HelpText() {
  return R"(usage: korvex-window [--adapter NAME] [--scale N] [--aspect | --no-aspect]
                     [--fullscreen] [--exit-at-end] [--passes N]
                     [--loop [--pause S]]
       korvex-window --help | --version

Plays the "korvex syndicatrium" DOS text-mode intro in a window, drawn as a
PC with a VGA (or the card of --adapter) showed it, on this machine's clock.

  --adapter NAME  the display card: vga (default, 720x400), ega (640x350),
                  cga (640x200), mda or hercules (720x350), as korvex-record
                  draws it
  --scale N       a window of N times the card's 4:3 shape (VGA, MDA and
                  Hercules 720x540, EGA and CGA 640x480; with --no-aspect its
                  own size), N from 1 to 16 (default 1)
  --aspect        a 4:3 monitor's shape, the default
  --no-aspect     the card's own pixels instead, square
  --fullscreen    start in full screen (Alt+Enter leaves it)
  --exit-at-end   close when the intro ends instead of keeping its last screen
  --passes N      the drips end after pass N (1 to 1000000) as if a key had
                  come, a key of the PC's own
  --loop          play again and again, each run on a fresh PC (default: 3
                  passes a run); any key ends it at once
  --pause S       with --loop: the credits stand S seconds before the next
                  run (default 5)
  -h, --help      print this help and exit
  -V, --version   print the version and exit

Keys: any key is a keystroke for the PC (in --loop, it ends the program);
Ctrl+Break (or Ctrl+Pause) is Ctrl-Break; Alt+Enter switches full screen.
Closing the window ends the intro at once.

Exit codes: 0 after the credits (or a key in --loop); 255 after Ctrl-Break;
129 when the window is closed while the intro runs; 1 without a display; 2
for a bad command line.
)";
}

}  // namespace window
