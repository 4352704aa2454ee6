// The page's part in playing, on the shared driver (host/play): each run's
// PC on the page's clock, with the card and the settings the page last
// gave; keys, which in loop play are the driver's to take; the credits'
// pause, waited for by giving the thread back to the browser. The page's
// script hears of each run's start and end (Module.korvexRunBegan and
// Module.korvexRunEnded).
#pragma once

#include <cstdint>
#include <memory>

#include "frontends/web/web_clock.h"
#include "host/cli/play_options.h"
#include "host/play/loop_play.h"
#include "pc/model/adapter.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/machine_observer.h"

namespace web {

// How many of the drips' passes have ended: one at each key test.
struct PassCount final : model::MachineObserver {
  int passes = 0;
  void OnKeyTest(bool) override { ++passes; }
};

// One run's PC, on a clock that starts with it, with its card in the mode
// its BIOS sets at power-on.
struct Pc {
  explicit Pc(model::Adapter card)
      : adapter{card}, machine{clock, keyboard, {.videoMode = model::TraitsOf(card).powerOnMode, .adapter = card}} {
    machine.AddObserver(&passCount);
  }
  const model::Adapter adapter;
  WebClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine;
  PassCount passCount;
};

class PagePlay final : public play::LoopFrontend {
 public:
  // The settings and the card from the end of the current run on (from the
  // next play's start when none is in progress).
  void SetOptions(const cli::PlayOptions& options) { next_ = options; }
  void SetAdapter(model::Adapter adapter) { nextAdapter_ = adapter; }

  // Plays to the end (the page calls it asynchronously, as it gives the
  // thread back in every wait): `typedAhead` keys came before it began.
  // `atOnce`: no wait is waited for, and the play ends before this returns
  // (the final screen at once). Returns the exit code.
  int Play(int typedAhead, bool atOnce);
  bool Playing() const { return playing_; }

  void Key();
  void CtrlBreak();
  // Ends the play as soon as it can: the run at its next service call, no
  // more waits, no next run.
  void Stop();
  void SetHidden(bool hidden);

  // The last run's PC, which stays after the play ends: the page keeps
  // showing its screen until the next play. Null before the first.
  Pc* Current() { return pc_.get(); }

  model::Machine& NextPc() override;
  void RunEnded(const model::Machine& machine) override;
  bool TakeKey() override;
  void Wait(std::int64_t ms) override;
  std::int64_t NowMs() override;

 private:
  cli::PlayOptions next_, options_;
  model::Adapter nextAdapter_ = model::Adapter::kVga;
  std::unique_ptr<Pc> pc_;
  bool playing_ = false;
  bool keyCame_ = false;
  bool stopped_ = false;
  bool atOnce_ = false;
  bool hidden_ = false;
};

}  // namespace web
