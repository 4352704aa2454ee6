// How far the intro's thread is, for the moment the window goes (the close
// button, the display lost, a screensaver done with its window): whether a
// program runs now and the last run's code.
#pragma once

#include <atomic>

namespace window {

struct RunStatus {
  std::atomic<bool> running{true};  // the intro's thread writes it
  std::atomic<int> exitCode{0};
  bool screensaver = false;  // set before the intro's thread starts
};

// The code korvex-window ends with when its window goes now: as the close
// button, 129 during a run (as a hang-up ends korvex-intro), else the last
// run's code. A screensaver's window goes when the screensaver is done with
// it: that ends the module with 0, as its SIGTERM does.
int CodeWhenClosed(const RunStatus& status);

}  // namespace window
