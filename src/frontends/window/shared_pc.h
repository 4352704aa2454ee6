// What the window's two threads share: the intro runs on its own thread on
// the host's clock, the window's thread shows it and hands it keystrokes and
// Ctrl-Break through the machine's requests.
#pragma once

#include <mutex>

#include "host/vga/rasteriser.h"
#include "pc/model/machine.h"
#include "pc/model/machine_observer.h"

namespace window {

// The picture as the program last finished drawing it, taken on the intro's
// thread each time the PC would show it.
class SharedScreen final : public model::MachineObserver {
 public:
  explicit SharedScreen(const model::Machine& machine) : machine_(&machine), state_(vga::CaptureState(machine)) {}
  // From now the screen of `machine` (the next run's PC), on the intro's
  // thread, before it runs.
  void Follow(const model::Machine& machine) { machine_ = &machine; }
  void OnShow() override { Capture(); }
  void OnProgramEnd(std::uint8_t, std::size_t) override { Capture(); }
  vga::ScreenState State() {
    std::lock_guard lock(mutex_);
    return state_;
  }

 private:
  void Capture() {
    const vga::ScreenState state = vga::CaptureState(*machine_);
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  const model::Machine* machine_;
  std::mutex mutex_;
  vga::ScreenState state_;
};

}  // namespace window
