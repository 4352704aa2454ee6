#include "pc/model/paced_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A host clock whose sleeps wake `lateUs` after the moment asked for, and
// on which every reading takes a microsecond (so a spin ends).
class FakeHost final : public model::Clock {
 public:
  std::int64_t NowUs() const override { return nowUs++; }
  void WaitUntilUs(std::int64_t us) override {
    ++sleeps;
    nowUs = std::max(nowUs, us + lateUs);
  }
  mutable std::int64_t nowUs = 0;
  std::int64_t lateUs = 0;
  int sleeps = 0;
};

TEST(PacedClock, AWaitAbsorbsTheOutputBeforeItAndWhatItCannotPassesOn) {
  FakeHost host;
  model::PacedClock clock(host, nullptr);
  // 3 ms of output, then a 4 ms wait: it ends 4 ms after the output began.
  host.nowUs = 3000;
  clock.ChargeOutput(3000);
  clock.WaitUntilUs(host.nowUs + 4000);
  EXPECT_NEAR(host.nowUs, 4000, 5);
  // 6 ms of output before a 4 ms wait: it returns at once, owing 2 ms, which
  // the next 4 ms wait takes off.
  host.nowUs += 6000;
  clock.ChargeOutput(6000);
  const std::int64_t called = host.nowUs;
  clock.WaitUntilUs(called + 4000);
  EXPECT_NEAR(host.nowUs, called, 5);
  clock.WaitUntilUs(host.nowUs + 4000);
  EXPECT_NEAR(host.nowUs, called + 2000, 10);
  // A long stop is not made up for beyond kMaxOwedUs.
  host.nowUs += 10'000'000;
  clock.ChargeOutput(10'000'000);
  clock.WaitUntilUs(host.nowUs + 4000);
  const std::int64_t afterStop = host.nowUs;
  clock.WaitUntilUs(host.nowUs + 100'000);
  EXPECT_NEAR(host.nowUs, afterStop + 100'000 - (model::PacedClock::kMaxOwedUs - 4000), 10);
}

TEST(PacedClock, ALateWakeUpIsTakenOffTheNextWait) {
  FakeHost host;
  model::PacedClock clock(host, nullptr);
  host.lateUs = 1000;  // far past any margin
  clock.WaitUntilUs(10'000);
  EXPECT_GE(host.nowUs, 10'000 + 1000 - model::WakeMargin::kMaxUs);
  const std::int64_t late = host.nowUs - 10'000;
  host.lateUs = 0;
  clock.WaitUntilUs(20'000);
  EXPECT_NEAR(host.nowUs, 20'000 - late, 10);
}

TEST(WakeMargin, SettlesWhereEightInTenWakeUpsComeLater) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> latency(40, 140);  // 20th percentile at 60
  model::WakeMargin margin;
  for (int i = 0; i < 5000; ++i) margin.Woke(latency(random));
  EXPECT_GT(margin.Us(), 50);
  EXPECT_LT(margin.Us(), 70);
  // A run of stalls moves it by steps, never past its bound.
  for (int i = 0; i < 5000; ++i) margin.Woke(5000);
  EXPECT_EQ(margin.Us(), model::WakeMargin::kMaxUs);
}

}  // namespace
