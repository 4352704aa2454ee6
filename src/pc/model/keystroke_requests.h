// Keystrokes handed to the modelled PC from outside the program's thread (a
// window's event loop, a page's script, a clock's scheduled event), held
// until the machine takes them in at its next service call. Lock-free, so
// that a signal handler may hand one over too; any number of threads may
// push, the program's thread alone takes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace model {

class KeystrokeRequests {
 public:
  // As many as the BIOS buffer holds and one more: the rest would be lost
  // there anyway.
  static constexpr std::uint32_t kCapacity = 16;

  // false when the requests are full and the keystroke is lost.
  bool Push(std::uint16_t key) {
    std::uint32_t reserved = reserved_.load();
    do {
      if (reserved - taken_.load() >= kCapacity) return false;
    } while (!reserved_.compare_exchange_weak(reserved, reserved + 1));
    slots_[reserved % kCapacity].store(kFull | key);
    return true;
  }

  // The oldest keystroke handed over completely, if any.
  std::optional<std::uint16_t> Take() {
    const std::uint32_t next = taken_.load();
    if (next == reserved_.load()) return std::nullopt;
    const std::uint32_t slot = slots_[next % kCapacity].exchange(0);
    if (slot == 0) return std::nullopt;  // reserved, not yet stored: taken next time
    taken_.store(next + 1);
    return static_cast<std::uint16_t>(slot & 0xFFFF);
  }

 private:
  static constexpr std::uint32_t kFull = 0x10000;
  std::array<std::atomic<std::uint32_t>, kCapacity> slots_{};
  std::atomic<std::uint32_t> reserved_{0};
  std::atomic<std::uint32_t> taken_{0};
};

}  // namespace model
