// What the window's two threads share: the intro runs on its own thread on
// the host's clock, the window's thread shows it and feeds it keys. Each
// side touches the modelled PC only through these.
#pragma once

#include <atomic>
#include <mutex>

#include "vga/rasteriser.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/machine_observer.h"

namespace window {

// The BIOS keyboard buffer, filled by the window and polled by the intro.
class SharedKeyboard final : public model::Keyboard {
 public:
  bool Waiting() override {
    std::lock_guard lock(mutex_);
    return buffer_.Waiting();
  }
  void TakeOne() override {
    std::lock_guard lock(mutex_);
    buffer_.TakeOne();
  }
  std::size_t Count() override {
    std::lock_guard lock(mutex_);
    return buffer_.Count();
  }
  void Press(std::uint16_t key) {
    std::lock_guard lock(mutex_);
    buffer_.Press(key);
  }

 private:
  std::mutex mutex_;
  model::BufferedKeyboard buffer_;
};

// The picture as the program last finished drawing it, taken on the intro's
// thread each time the PC would show it.
class SharedScreen final : public model::MachineObserver {
 public:
  explicit SharedScreen(const model::Machine& machine) : machine_(machine), state_(vga::CaptureState(machine)) {}
  void OnShow() override { Capture(); }
  void OnProgramEnd(std::uint8_t, std::size_t) override { Capture(); }
  vga::ScreenState State() {
    std::lock_guard lock(mutex_);
    return state_;
  }

 private:
  void Capture() {
    const vga::ScreenState state = vga::CaptureState(machine_);
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  const model::Machine& machine_;
  std::mutex mutex_;
  vga::ScreenState state_;
};

// The host's clock, with a Ctrl-Break from the window handed to the machine
// on the intro's own thread at the start of its next wait (the intro never
// goes longer than a wait of a few milliseconds between them, the start-up
// calibration apart).
class BreakingClock final : public model::Clock {
 public:
  explicit BreakingClock(model::Clock& inner) : inner_(inner) {}
  void SetMachine(model::Machine& machine) { machine_ = &machine; }
  std::int64_t NowUs() const override { return inner_.NowUs(); }
  void WaitUntilUs(std::int64_t us) override {
    if (breakRequested_.exchange(false) && machine_ != nullptr) machine_->RaiseCtrlBreak();
    inner_.WaitUntilUs(us);
  }
  void RequestCtrlBreak() { breakRequested_ = true; }

 private:
  model::Clock& inner_;
  model::Machine* machine_ = nullptr;
  std::atomic<bool> breakRequested_{false};
};

}  // namespace window
