// korvex-window's command line.
#pragma once

#include <optional>
#include <string>

#include "host/cli/command_line.h"
#include "host/cli/play_options.h"
#include "pc/model/adapter.h"

namespace window {

// The window's size is SDL's to scale to, not a picture made here, so its
// limit is its own: 16 times 720x540 fills the largest screens there are.
constexpr int kMaxScale = 16;

// The window closed while the intro runs, as a hang-up ends korvex-intro.
constexpr int kClosedWhileRunningExit = 128 + 1;

struct Options {
  int scale = 1;            // window size in VGA pixels per pixel
  bool aspect = true;       // 4:3 like a monitor; false: square pixels
  bool exitAtEnd = false;   // close when the intro ends instead of keeping its last screen
  bool fullscreen = false;  // start in full screen
  model::Adapter adapter = model::Adapter::kVga;  // the card drawn, as korvex-record's --adapter
  cli::PlayOptions play;    // --passes, --loop, --pause
  // A screensaver's module: drawn into a window made by another program.
  std::optional<unsigned long> windowId;  // --window-id ID
  bool root = false;                      // --root: XSCREENSAVER_WINDOW's window, else the root window

  bool Screensaver() const { return windowId.has_value() || root; }
};

// An X window id as xscreensaver and xwininfo write it: decimal, or hex
// after 0x; nullopt for anything else, 0 included.
std::optional<unsigned long> ParseWindowId(const std::string& text);

// The options, each writing into `options` as it is parsed.
cli::CommandLine DeclareCommandLine(Options& options);

// What --help prints, with the options' helps of `line` (the command line
// of DeclareCommandLine).
std::string HelpText(const cli::CommandLine& line);

}  // namespace window
