// Loop play in the terminal: a keystroke is a request to stop, so here, and
// only here, the program reads the terminal's input.
#pragma once

#include <cstdint>

#include "pc/model/machine.h"
#include "pc/model/machine_observer.h"

namespace terminal {

// Reads whatever has been typed, without waiting; true when anything was.
bool TakeTypedKeys(int ttyFd);

// Looks at the terminal's input whenever the PC shows (every wait, key test
// and the program's end) and, when a key was typed, reads it and asks the
// machine to stop: the program ends at its next service call with 0.
class StopOnKey final : public model::MachineObserver {
 public:
  StopOnKey(int ttyFd, model::Machine& machine) : fd_(ttyFd), machine_(machine) {}
  void OnShow() override;
  bool Stopped() const { return stopped_; }

 private:
  int fd_;
  model::Machine& machine_;
  bool stopped_ = false;
};

enum class PauseEnd { kElapsed, kKey, kCtrlBreak };

// The credits standing between two runs: `ms` milliseconds, ended early by a
// key typed or a Ctrl-Break asked of `machine` (whose program has ended).
// `idle` runs every few milliseconds meanwhile (job control, resizing).
template <typename Idle>
PauseEnd StandCredits(int ttyFd, const model::Machine& machine, std::int64_t ms, Idle&& idle);

// One wait of at most `ms` for typed input; false when none came.
bool WaitForInput(int ttyFd, int ms);
std::int64_t MonotonicMs();

template <typename Idle>
PauseEnd StandCredits(int ttyFd, const model::Machine& machine, std::int64_t ms, Idle&& idle) {
  constexpr int kSliceMs = 20;
  const std::int64_t endMs = MonotonicMs() + ms;
  for (;;) {
    if (machine.CtrlBreakRequested()) return PauseEnd::kCtrlBreak;
    if (TakeTypedKeys(ttyFd)) return PauseEnd::kKey;
    idle();
    const std::int64_t leftMs = endMs - MonotonicMs();
    if (leftMs <= 0) return PauseEnd::kElapsed;
    WaitForInput(ttyFd, static_cast<int>(leftMs < kSliceMs ? leftMs : kSliceMs));
  }
}

}  // namespace terminal
