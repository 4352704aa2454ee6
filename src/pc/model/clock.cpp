#include "pc/model/clock.h"

namespace model {

void Clock::WaitForCalibration() {
  // The tick count changes at every multiple of the tick length; calibration
  // first waits for one change, then counts loops until the next.
  const std::int64_t now = NowUs();
  const std::int64_t firstChange = (now / kTimerTickUs + 1) * kTimerTickUs;
  WaitUntilUs(firstChange + kTimerTickUs);
}

}  // namespace model
