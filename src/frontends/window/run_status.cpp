#include "frontends/window/run_status.h"

namespace window {
namespace {
constexpr int kClosedWhileRunning = 128 + 1;  // as a hang-up ends korvex-intro
}  // namespace

int CodeWhenClosed(const RunStatus& status) {
  if (status.screensaver) return 0;
  return status.running ? kClosedWhileRunning : status.exitCode.load();
}

}  // namespace window
