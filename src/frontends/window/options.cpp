#include "frontends/window/options.h"

#include <optional>
#include <string>

#include "host/cli/picture_options.h"

namespace window {

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  // X resource ids have 29 bits.
  if (value == 0 || value > 0x1FFFFFFFull) return std::nullopt;
  return static_cast<unsigned long>(value);
}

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
  line.Value("window-id", "an X window id (decimal, or hex after 0x)", [&options](const std::string& value) {
        options.windowId = ParseWindowId(value);
        options.play.loop = true;  // a screensaver's module plays on until stopped
        return options.windowId.has_value();
      })
      .Flag("root", [&options] {
        options.root = true;
        options.play.loop = true;
      });
  line.Together([&options] {
    return options.exitAtEnd && options.play.loop ? "--exit-at-end and --loop do not go together" : "";
  });
  line.Together([&options]() -> std::string {
    if (options.windowId && options.root) return "--window-id and --root do not go together";
    if (!options.Screensaver()) return "";
    const char* given = options.scale != 1 ? "--scale" : options.fullscreen ? "--fullscreen"
                        : options.exitAtEnd ? "--exit-at-end" : nullptr;
    if (given == nullptr) return "";
    return std::string(given) + " does not go with " + (options.root ? "--root" : "--window-id") +
           ": the other program's window has its own size";
  });
  return line;
}

const char* HelpText() {
  return R"(usage: korvex-window [--adapter NAME] [--scale N] [--aspect | --no-aspect]
                     [--fullscreen] [--exit-at-end] [--passes N]
                     [--loop [--pause S]]
       korvex-window --window-id ID | --root  [--adapter NAME] [--passes N]
                     [--pause S]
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
  --window-id ID  as a screensaver's module: loop play in that X window,
                  keys left to the screensaver, SIGTERM ending it with 0
  --root          the same in the window XSCREENSAVER_WINDOW names, or else
                  in the root window
  -h, --help      print this help and exit
  -V, --version   print the version and exit

Keys: any key is a keystroke for the PC (in --loop, it ends the program);
Ctrl+Break (or Ctrl+Pause) and Ctrl+C are Ctrl-Break; Alt+Enter switches
full screen. Closing the window ends the intro at once.

Exit codes: 0 after the credits (or a key in --loop); 255 after Ctrl-Break;
129 when the window is closed while the intro runs; 1 without a display; 2
for a bad command line.
)";
}

}  // namespace window
