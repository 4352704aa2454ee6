#include "host/play/loop_play.h"

#include "pc/model/machine_observer.h"

namespace play {

namespace {

// Looks for a key whenever the PC shows (every wait, key test and the
// program's end) and, at the first, asks the machine to stop.
class StopOnKey final : public model::MachineObserver {
 public:
  StopOnKey(LoopFrontend& frontend, model::Machine& machine) : frontend_(frontend), machine_(machine) {}
  void OnShow() override {
    if (stopped_ || !frontend_.TakeKey()) return;
    stopped_ = true;
    machine_.RequestStop();
  }
  bool Stopped() const { return stopped_; }

 private:
  LoopFrontend& frontend_;
  model::Machine& machine_;
  bool stopped_ = false;
};

}  // namespace

PauseEnd StandCredits(const model::Machine& ended, std::int64_t ms, LoopFrontend& frontend) {
  const std::int64_t endMs = frontend.NowMs() + ms;
  for (;;) {
    if (ended.CtrlBreakRequested()) return PauseEnd::kCtrlBreak;
    if (frontend.TakeKey()) return PauseEnd::kKey;
    const std::int64_t leftMs = endMs - frontend.NowMs();
    if (leftMs <= 0) return PauseEnd::kElapsed;
    frontend.Wait(leftMs);
  }
}

int Play(const cli::PlayOptions& options, void (*program)(), model::Machine& first, LoopFrontend& frontend) {
  model::Machine* machine = &first;
  // Keys that came before loop play began (typed ahead in a terminal) are
  // no request to stop it: dropped, as the page drops them.
  if (options.loop) frontend.TakeKey();
  for (;;) {
    machine->EndAfterPasses(options.Passes());
    // Lives as long as the machine is run; not looked at afterwards.
    StopOnKey stopOnKey(frontend, *machine);
    if (options.loop) machine->AddObserver(&stopOnKey);
    const int exitCode = machine->Run(program);
    frontend.RunEnded(*machine);
    if (!options.loop || exitCode != pc::kNormalExitCode || stopOnKey.Stopped()) return exitCode;
    switch (StandCredits(*machine, options.PauseMs(), frontend)) {
      case PauseEnd::kKey: return exitCode;
      case PauseEnd::kCtrlBreak: return pc::kBreakExitCode;
      case PauseEnd::kElapsed: break;
    }
    machine = &frontend.NextPc();
  }
}

}  // namespace play
