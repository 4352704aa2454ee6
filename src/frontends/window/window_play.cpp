/*
 * Swaps in a new PC for each run and points the shared screen and the controls at it, while
 * RunStatus carries the run's state and exit code.
 */
#include "frontends/window/window_play.h"

#include <chrono>

namespace window {

WindowPlay::WindowPlay(std::unique_ptr<Pc>& pc, SharedScreen& screen, Controls& controls, RunStatus& status)
    : pc_(pc), screen_(screen), controls_(controls), status_(status) {
  Watch(pc_->machine);
}

model::Machine& WindowPlay::NextPc() {
  // The window shows this PC's screen until the next one's first show.
  auto next = std::make_unique<Pc>(pc_->machine.DisplayAdapter());
  // Comes before the assignment below destroys the old PC, so that the screen's pointer does not
  // outlive its machine.
  Watch(next->machine);
  pc_ = std::move(next);
  status_.running = true;
  return pc_->machine;
}

void WindowPlay::RunEnded(const model::Machine& machine) {
  status_.exitCode = machine.ExitCode();
  status_.running = false;
}

std::int64_t WindowPlay::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WindowPlay::Watch(model::Machine& machine) {
  screen_.Follow(machine);
  machine.AddObserver(&screen_);
  controls_.Running(&machine);
}

}  // namespace window
