// The window's part in playing: each run's PC, which the shared screen and
// the controls follow; the intro's thread waits on the controls.
#pragma once

#include <cstdint>
#include <memory>

#include "frontends/window/controls.h"
#include "frontends/window/run_status.h"
#include "frontends/window/shared_pc.h"
#include "host/play/loop_play.h"
#include "pc/model/adapter.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/paced_clock.h"
#include "pc/model/real_clock.h"

namespace window {

// One run's PC, on a clock that starts with it, with the display card of
// --adapter in the mode its BIOS sets at power-on.
struct Pc {
  explicit Pc(model::Adapter adapter)
      : machine{clock, keyboard, {.videoMode = model::TraitsOf(adapter).powerOnMode, .adapter = adapter}} {}
  model::RealClock realClock;
  model::PacedClock clock{realClock, nullptr};  // korvex-intro's waits
  model::BufferedKeyboard keyboard;             // the intro's thread alone touches it
  model::Machine machine;
};

class WindowPlay final : public play::LoopFrontend {
 public:
  WindowPlay(std::unique_ptr<Pc>& pc, SharedScreen& screen, Controls& controls, RunStatus& status);

  model::Machine& NextPc() override;
  void RunEnded(const model::Machine& machine) override;
  bool TakeKey() override { return controls_.TakeStop(); }
  void Wait(std::int64_t ms) override { controls_.Wait(ms); }
  std::int64_t NowMs() override;

 private:
  void Watch(model::Machine& machine);

  std::unique_ptr<Pc>& pc_;
  SharedScreen& screen_;
  Controls& controls_;
  RunStatus& status_;
};

}  // namespace window
