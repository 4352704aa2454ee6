// Waits timed by channel 0 of the timer chip (8254), which counts down at
// 1,193,182 Hz on every PC whatever the processor's speed. The BIOS runs it
// with the reload 0 (65536 clocks, one timer tick) in mode 3, where the count
// falls by 2 each clock and runs through twice a tick, or in mode 2, where it
// falls by 1. The waits add up the fall between successive readings, so
// they hold when the processor changes speed after start-up.
#pragma once

#include <cstdint>

namespace pc_dos {

constexpr std::uint32_t kTimerClocksPerTick = 0x10000;

// Input clocks in `ms` milliseconds of 1193.182 clocks, to the nearest clock
// (the fraction as 23855/131072, a shift rather than a division).
constexpr std::uint32_t TimerClocksInMs(std::uint16_t ms) {
  return ms * 1193u + ((ms * 23855u + 65536u) >> 17);
}

// The count's fall per clock, 2 in mode 3 and 1 in mode 2, from its fall
// over one whole tick.
constexpr std::uint8_t CountStepFromTick(std::uint32_t fallInOneTick) {
  return fallInOneTick > kTimerClocksPerTick * 3 / 2 ? 2 : 1;
}

// Reads the count with `read` until `fall` has passed or `changed()`;
// returns the fall seen. Readings come far closer than the half tick it
// takes the count to run through in mode 3, so each difference is taken
// modulo 65536.
template <typename ReadCount, typename Changed>
std::uint32_t FollowCount(ReadCount read, Changed changed, std::uint32_t fall) {
  std::uint32_t seen = 0;
  std::uint16_t last = read();
  while (seen < fall && !changed()) {
    const std::uint16_t now = read();
    seen += static_cast<std::uint16_t>(last - now);
    last = now;
  }
  return seen;
}

}  // namespace pc_dos
