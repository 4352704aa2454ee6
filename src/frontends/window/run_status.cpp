/*
 * Picks the exit code, testing the screensaver first so that it wins even mid-run.
 */
#include "frontends/window/run_status.h"

#include "frontends/window/options.h"

namespace window {

int CodeWhenClosed(const RunStatus& status) {
  if (status.screensaver) return 0;
  return status.running ? kClosedWhileRunningExit : status.exitCode.load();
}

}  // namespace window
