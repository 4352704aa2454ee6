// korvex-window's command line.
#pragma once

#include <string>

namespace window {

struct Options {
  int scale = 1;            // window size in VGA pixels per pixel
  bool aspect = true;       // 4:3 like a monitor; false: square pixels
  bool exitAtEnd = false;   // close when the intro ends instead of keeping its last screen
};

enum class ParseOutcome { kRun, kExitSuccess, kExitFailure };

// Parses argv; prints the help or version text (kExitSuccess) or one line
// about a bad option (kExitFailure) itself.
ParseOutcome ParseOptions(int argc, char** argv, Options& options);

constexpr int kBadOptionExit = 2;

}  // namespace window
