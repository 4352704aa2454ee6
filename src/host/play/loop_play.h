// Playing the intro on the host's clock, the one driver of korvex-intro and
// korvex-window: a single run, or loop play for a screen left running.
//
// Loop play: each run gets its passes and goes on a fresh PC; the credits
// then stand for the pause, and the next run starts. A key ends it: during a
// run the program stops at its next service call (pc::kNormalExitCode),
// during the pause the play ends with the last run's code. A Ctrl-Break
// during the pause ends it with the intro's own Ctrl-Break code,
// pc::kBreakExitCode; one during a run goes to the program, and a run that
// ends other than normally ends the play with its code.
//
// The frontend gives the PCs, how a key arrives and how to wait.
#pragma once

#include <cstdint>

#include "host/cli/play_options.h"
#include "pc/hardware.h"
#include "pc/model/machine.h"

namespace play {

class LoopFrontend {
 public:
  virtual ~LoopFrontend() = default;
  // A fresh PC for the next run, which the frontend's screen and input
  // follow from now on; the one before (ended) may go.
  virtual model::Machine& NextPc() = 0;
  // The run on `machine` has ended (its code: machine.ExitCode()).
  virtual void RunEnded(const model::Machine& machine) { (void)machine; }
  // How a key arrives in loop play: true when one came since the last ask;
  // asking takes it in. Asked whenever the PC shows and during the pause.
  virtual bool TakeKey() = 0;
  // How to wait while the credits stand: at most `ms`, returning sooner when
  // a key or a Ctrl-Break may have come. The frontend's idle work goes here.
  virtual void Wait(std::int64_t ms) = 0;
  // A monotonic clock, in milliseconds.
  virtual std::int64_t NowMs() = 0;
};

enum class PauseEnd { kElapsed, kKey, kCtrlBreak };

// Plays `program` on `first` and, in loop play, on the frontend's next PCs;
// returns the exit code. The PCs are not run again afterwards.
int Play(const cli::PlayOptions& options, void (*program)(), model::Machine& first, LoopFrontend& frontend);

// The credits standing between two runs: `ms` milliseconds, ended early by
// a key or by a Ctrl-Break asked of `ended` (whose program has ended).
PauseEnd StandCredits(const model::Machine& ended, std::int64_t ms, LoopFrontend& frontend);

}  // namespace play
