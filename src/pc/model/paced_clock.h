// The host's clock paced for a frontend that draws between the waits: the
// terminal and the window run the intro on it.
#pragma once

#include <cstdint>

#include "pc/model/clock.h"

namespace model {

// Told of every wait as it ends: when it was asked for (counted back from
// its deadline), its deadline and when it ended, in the clock's microseconds.
class WaitListener {
 public:
  virtual ~WaitListener() = default;
  virtual void WaitEnded(std::int64_t calledUs, std::int64_t deadlineUs, std::int64_t endedUs) = 0;
};

// How early to wake before a deadline. A sleep wakes late by the
// scheduler's latency (tens of microseconds, more on virtual machines); the
// wait sleeps until that much before its deadline and spins the rest. The
// margin follows the latencies seen, towards their 20th percentile: most
// waits end a few microseconds late rather than all of them spinning, which
// keeps the CPU low; the next wait takes the lateness off.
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

// The host's clock as the frontends' waits use it. On the PC, drawing took
// microseconds; here rendering and writing to the terminal take far longer,
// and a sleep wakes late. Neither is the PC's time, so the next wait absorbs
// both: it ends that much earlier, and a run lasts the sum of its waits. What
// a wait cannot absorb (it is shorter than the time owed) passes to the
// next, up to kMaxOwedUs; anything longer (the job stopped, a burst of
// repaints) is let go rather than rushed through.
class PacedClock final : public Clock {
 public:
  static constexpr std::int64_t kMaxOwedUs = 50'000;

  // `listener` may be null.
  PacedClock(Clock& real, WaitListener* listener) : real_(real), listener_(listener) {}
  std::int64_t NowUs() const override { return real_.NowUs(); }
  void WaitUntilUs(std::int64_t us) override;

  // The frontend spent `us` on its own output (rendering and writing).
  void ChargeOutput(std::int64_t us) { owedUs_ += us; }
  // What the next waits are still to absorb: how far the run is behind.
  std::int64_t OwedUs() const { return owedUs_; }

 private:
  Clock& real_;
  WaitListener* listener_;
  WakeMargin margin_;
  std::int64_t owedUs_ = 0;
};

}  // namespace model
