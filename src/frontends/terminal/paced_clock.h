// The clock korvex-intro runs the intro on.
#pragma once

#include <cstdint>

#include "frontends/terminal/bench_log.h"
#include "pc/model/clock.h"
#include "pc/model/real_clock.h"

namespace terminal {

// The host's clock as korvex-intro's waits use it. A sleep wakes late by the
// scheduler's latency (tens of microseconds, more on virtual machines), and
// the lateness of every wait adds to the run. So a wait sleeps until shortly
// before its deadline and spins only that last stretch, at most kSpinUs, on
// the clock; with a log, every wait is recorded.
class PacedClock final : public model::Clock {
 public:
  static constexpr std::int64_t kSpinUs = 100;

  PacedClock(model::RealClock& real, BenchLog* log) : real_(real), log_(log) {}
  std::int64_t NowUs() const override { return real_.NowUs(); }
  void WaitUntilUs(std::int64_t us) override;

 private:
  model::RealClock& real_;
  BenchLog* log_;
};

}  // namespace terminal
