/*
 * Turns the command line into an Options and writes the help text. DeclareCommandLine registers
 * handlers that store what they are given straight into the caller's Options, then two checks on
 * combinations of options, then the help lines. The same CommandLine then goes to HelpText, which
 * sets its option list between the usage and the exit codes. The handlers hold a reference to the
 * Options, so it must stay alive for as long as the CommandLine may call them.
 */
#include "frontends/window/options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/cli/picture_options.h"
#include "pc/hardware.h"

namespace window {

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  // A bare "0x" has only two characters, so it does not count as hex and goes on whole, x
  // included, to be read as decimal.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = std::string_view(text).substr(hex ? 2 : 0);
  // The largest id takes 8 hex digits (1FFFFFFF) or 9 decimal ones (536870911), so ten leave a
  // little room for leading zeros. Longer text is refused whatever its value: "0x00000000001" has
  // eleven digits after the prefix and fails.
  if (digits.size() > 10) return std::nullopt;
  // X resource ids have 29 bits.
  const std::optional<std::int64_t> id = cli::WholeNumber(digits, 1, 0x1FFFFFFF, hex ? 16 : 10);
  // The lower bound of 1 matters to ScreensaverWindow in main.cpp, which returns 0 for failure.
  if (!id) return std::nullopt;
  return static_cast<unsigned long>(*id);
}

namespace {

// Each option's line in --help.
void Describe(cli::CommandLine& line) {
  const std::string n = std::to_string(kMaxScale);
  line.Help("adapter", "NAME",
            "the display card: vga (default, 720x400), ega (640x350),\n"
            "cga (640x200), mda or hercules (720x350), as korvex-record\n"
            "draws it")
      .Help("scale", "N",
            "a window of N times the card's 4:3 shape (VGA, MDA and\n"
            "Hercules 720x540, EGA and CGA 640x480; with --no-aspect its\n"
            "own size), N from 1 to " + n + " (default 1)")
      .Help("aspect", "", "a 4:3 monitor's shape, the default")
      .Help("no-aspect", "", "the card's own pixels instead, square")
      .Help("fullscreen", "", "start in full screen (Alt+Enter leaves it)")
      .Help("exit-at-end", "", "close when the intro ends instead of keeping its last screen")
      .Help("passes", "N",
            "the drips end after pass N (" + cli::PassesRange() + ") as if a key had\n"
            "come, a key of the PC's own")
      .Help("loop", "",
            "play again and again, each run on a fresh PC (default: " + std::to_string(cli::kLoopPasses) + "\n"
            "passes a run); any key ends it at once")
      .Help("pause", "S",
            "with --loop: the credits stand S seconds before the next\n"
            "run (default " + cli::LoopPauseSeconds() + ")")
      .Help("window-id", "ID",
            "as a screensaver's module: loop play in that X window,\n"
            "keys left to the screensaver, SIGTERM ending it with 0")
      .Help("root", "",
            "the same in the window XSCREENSAVER_WINDOW names, or else\n"
            "in the root window");
}

}  // namespace

cli::CommandLine DeclareCommandLine(Options& options) {
  cli::CommandLine line("korvex-window");
  // The bounds passed here keep n within 1 to 16, so narrowing it to int loses nothing.
  line.Number("scale", 1, kMaxScale, [&options](std::int64_t n) { options.scale = static_cast<int>(n); });
  cli::DeclareAspect(line, options.aspect);
  cli::DeclareAdapter(line, options.adapter);
  line.Flag("exit-at-end", [&options] { options.exitAtEnd = true; })
      .Flag("fullscreen", [&options] { options.fullscreen = true; });
  cli::DeclarePlay(line, options.play);
  line.Value("window-id", "an X window id (decimal, or hex after 0x)", [&options](const std::string& value) {
        // Text that ParseWindowId refuses leaves windowId empty, and the handler then returns
        // false.
        options.windowId = ParseWindowId(value);
        options.play.loop = true;  // a screensaver's module plays on until stopped
        return options.windowId.has_value();
      })
      .Flag("root", [&options] {
        options.root = true;
        options.play.loop = true;
      });
  // A screensaver's module plays in loop by itself: what it refuses is told
  // below, by the option the user gave.
  line.Together([&options] {
    // The option handlers for a screensaver's window set play.loop themselves. With --root
    // --exit-at-end this test would otherwise blame a --loop that nobody typed; the next check
    // names --exit-at-end and --root instead.
    return options.exitAtEnd && options.play.loop && !options.Screensaver()
               ? "--exit-at-end and --loop do not go together"
               : "";
  });
  // The return type is spelled out because the branches return both literals and a std::string,
  // which a lambda cannot deduce.
  line.Together([&options]() -> std::string {
    if (options.windowId && options.root) return "--window-id and --root do not go together";
    if (!options.Screensaver()) return "";
    // Only the first clash is named: --scale 2 --fullscreen reports --scale. The scale is judged
    // by its value, so an explicit --scale 1 passes.
    const char* given = options.scale != 1 ? "--scale" : options.fullscreen ? "--fullscreen"
                        : options.exitAtEnd ? "--exit-at-end" : nullptr;
    if (given == nullptr) return "";
    // Exactly one of root and windowId is set by now, so testing root is enough to name the right
    // option.
    return std::string(given) + " does not go with " + (options.root ? "--root" : "--window-id") +
           ": the other program's window has its own size";
  });
  Describe(line);
  return line;
}

// The codes are spliced in from their constants, so a change to one shows up here by itself; the
// raw strings print their line breaks and indents as typed.
std::string HelpText(const cli::CommandLine& line) {
  const std::string breakCode = std::to_string(pc::kBreakExitCode);
  return R"(usage: korvex-window [--adapter NAME] [--scale N] [--aspect | --no-aspect]
                     [--fullscreen] [--exit-at-end] [--passes N]
                     [--loop [--pause S]]
       korvex-window --window-id ID | --root  [--adapter NAME] [--passes N]
                     [--pause S]
       korvex-window --help | --version

Plays the "korvex syndicatrium" DOS text-mode intro in a window, drawn as a
PC with a VGA (or the card of --adapter) showed it, on this machine's clock.

)" + line.HelpList(18) +
         R"(
Keys: any key is a keystroke for the PC (in --loop, it ends the program);
Ctrl+Break (or Ctrl+Pause) and Ctrl+C are Ctrl-Break; Alt+Enter switches
full screen. Closing the window ends the intro at once.

Exit codes: 0 after the credits (or a key in --loop); )" +
         breakCode + R"( after Ctrl-Break;
)" + std::to_string(kClosedWhileRunningExit) +
         R"( when the window is closed while the intro runs; 1 without a display; )" +
         std::to_string(cli::kBadCommandLineExit) + R"(
for a bad command line.
)";
}

}  // namespace window
