#include "frontends/window/options.h"

namespace window {

cli::CommandLine DeclareCommandLine(Options& options) {
  cli::CommandLine line("korvex-window");
  line.Number("scale", 1, kMaxScale, [&options](std::int64_t n) { options.scale = static_cast<int>(n); })
      .Flag("no-aspect", [&options] { options.aspect = false; })
      .Flag("exit-at-end", [&options] { options.exitAtEnd = true; });
  return line;
}

const char* HelpText() {
  return R"(usage: korvex-window [--scale N] [--no-aspect] [--exit-at-end]
       korvex-window --help | --version

Plays the "korvex syndicatrium" DOS text-mode intro in a window, drawn as a
PC with a VGA showed it, on this machine's clock.

  --scale N       a window of N times 720x540 (720x400 with --no-aspect),
                  N from 1 to 16 (default 1)
  --no-aspect     square pixels instead of a 4:3 monitor's tall ones
  --exit-at-end   close when the intro ends instead of keeping its last screen
  -h, --help      print this help and exit
  -V, --version   print the version and exit

Keys: any key is a keystroke for the PC; Ctrl+Break (or Ctrl+Pause) is
Ctrl-Break; Alt+Enter switches full screen. Closing the window ends the
intro at once.

Exit codes: 0 after the credits; 255 after Ctrl-Break; 129 when the window is
closed while the intro runs; 1 without a display; 2 for a bad command line.
)";
}

}  // namespace window
