// Where the modelled PC's time comes from: the host's clock, or a virtual
// clock that advances only when the program waits.
#pragma once

#include <cstdint>

namespace model {

// Length of one BIOS timer tick (18.2 ticks a second), in microseconds.
constexpr std::int64_t kTimerTickUs = 54925;

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since the program started.
  virtual std::int64_t NowUs() const = 0;
  // Waits from now until `us` microseconds since program start (returns at
  // once when that time has passed).
  virtual void WaitUntilUs(std::int64_t us) = 0;

  // The wait calibration: up to the second timer tick boundary from now.
  void WaitForCalibration();
};

}  // namespace model
