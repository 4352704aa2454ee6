// korvex-window's command line.
#pragma once

#include "host/cli/command_line.h"
#include "host/cli/play_options.h"
#include "pc/model/adapter.h"

namespace window {

// The window's size is SDL's to scale to, not a picture made here, so its
// limit is its own: 16 times 720x540 fills the largest screens there are.
constexpr int kMaxScale = 16;

struct Options {
  int scale = 1;            // window size in VGA pixels per pixel
  bool aspect = true;       // 4:3 like a monitor; false: square pixels
  bool exitAtEnd = false;   // close when the intro ends instead of keeping its last screen
  bool fullscreen = false;  // start in full screen
  model::Adapter adapter = model::Adapter::kVga;  // the card drawn, as korvex-record's --adapter
  cli::PlayOptions play;    // --passes, --loop, --pause
};

// The options, each writing into `options` as it is parsed.
cli::CommandLine DeclareCommandLine(Options& options);

// What --help prints.
const char* HelpText();

}  // namespace window
