// The host's monotonic clock. Waits sleep until an absolute deadline, so each
// lasts its length from the moment it is asked for however often a signal
// breaks the sleep, and without keeping a core busy.
#pragma once

#include <cstdint>

#include "pc/model/clock.h"

namespace model {

class RealClock final : public Clock {
 public:
  RealClock();
  std::int64_t NowUs() const override;
  void WaitUntilUs(std::int64_t us) override;

  // Host monotonic time in microseconds (not since program start).
  static std::int64_t HostNowUs();

 private:
  std::int64_t startUs_;
};

}  // namespace model
