// The clock korvex-intro runs the intro on.
#pragma once

#include <cstdint>

#include "frontends/terminal/bench_log.h"
#include "pc/model/clock.h"

namespace terminal {

// How early to wake before a deadline. A sleep wakes late by the
// scheduler's latency (tens of microseconds, more on virtual machines); the
// wait sleeps until that much before its deadline and spins the rest. The
// margin follows the latencies seen, towards their 30th percentile: most
// waits end a little late rather than all of them spinning, which is what
// keeps the CPU low.
class WakeMargin {
 public:
  static constexpr std::int64_t kStartUs = 60;
  static constexpr std::int64_t kMaxUs = 500;
  static constexpr std::int64_t kStepUs = 2;

  std::int64_t Us() const { return marginUs_; }
  // `lateUs`: how long after the moment asked for a sleep woke.
  void Woke(std::int64_t lateUs);

 private:
  std::int64_t marginUs_ = kStartUs;
};

// The host's clock as korvex-intro's waits use it. On the PC, drawing took
// microseconds; here rendering and writing to the terminal take far longer,
// and a sleep wakes late. Neither is the PC's time, so the next wait absorbs
// both: it ends that much earlier, and a run lasts the sum of its waits. What
// a wait cannot absorb (it is shorter than the time owed) passes to the
// next, up to kMaxOwedUs; anything longer (the job stopped, a burst of
// repaints) is let go rather than rushed through.
class PacedClock final : public model::Clock {
 public:
  static constexpr std::int64_t kMaxOwedUs = 50'000;

  PacedClock(model::Clock& real, BenchLog* log) : real_(real), log_(log) {}
  std::int64_t NowUs() const override { return real_.NowUs(); }
  void WaitUntilUs(std::int64_t us) override;

  // The frontend spent `us` on its own output (rendering and writing).
  void ChargeOutput(std::int64_t us) { owedUs_ += us; }

 private:
  model::Clock& real_;
  BenchLog* log_;
  WakeMargin margin_;
  std::int64_t owedUs_ = 0;
};

}  // namespace terminal
