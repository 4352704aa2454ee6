// The DOS build's waits against a timer chip channel that counts as the
// 8254's data sheet has it, 65536 clocks a period (reload 0): mode 2 falls by
// one a clock, from 65536 (read as 0) to 1; mode 3 by two, from 65536 to 2,
// twice a period.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/dos/timer_wait.h"

namespace {

struct Channel {
  int mode;
  std::uint32_t clocks;       // since the count was loaded
  std::uint32_t clocksPerRead;

  std::uint16_t Read() {
    clocks += clocksPerRead;
    const std::uint32_t inPeriod = mode == 2 ? clocks % 65536 : clocks % 32768;
    return static_cast<std::uint16_t>(65536 - (mode == 2 ? 1 : 2) * inPeriod);
  }
};

TEST(TimerWait, MillisecondsAreClocksOfTheTimersCrystal) {
  // 1,193,182 Hz: a clock every 0.838 us.
  const struct {
    std::uint16_t ms;
    std::uint32_t clocks;
  } cases[] = {{1, 1193}, {2, 2386}, {4, 4773}, {55, 65625}, {1000, 1193182}, {65535, 78195182}};
  for (const auto& c : cases) EXPECT_EQ(pc_dos::TimerClocksInMs(c.ms), c.clocks) << c.ms;
}

TEST(TimerWait, OneWholeTickTellsModeThreeFromModeTwo) {
  for (int mode : {2, 3}) {
    for (std::uint32_t perRead : {1u, 7u, 300u, 20000u}) {
      Channel channel{mode, 12345, perRead};
      const std::uint32_t end = channel.clocks + 65536;
      const std::uint32_t fall =
          pc_dos::FollowCount([&] { return channel.Read(); }, [&] { return channel.clocks >= end; }, 0xFFFFFFFF);
      EXPECT_EQ(pc_dos::CountStepFromTick(fall), mode == 3 ? 2 : 1) << "mode " << mode << ", " << perRead;
    }
  }
}

// The tick that is followed is measured between two changes of the BIOS's
// tick count, which the readings see late by as much as the time between
// two of them (and by the tick interrupt's own time): in mode 2 the fall can
// come out over one tick, in mode 3 under two.
TEST(TimerWait, TheModeIsToldAtTheBoundsOfATickMeasuredLateOrEarly) {
  const struct {
    std::uint32_t fall;
    std::uint8_t step;
  } cases[] = {
      {65535, 1},           // mode 2, the reading just before the tick's end
      {65536, 1},           // mode 2, exact
      {65537, 1},           // mode 2, one clock late
      {65536 + 16384, 1},   // mode 2, a quarter tick late
      {65536 + 32767, 1},   // mode 2, just under half a tick late
      {131072 - 32767, 2},  // mode 3, just under half a tick early
      {131072 - 16384, 2},  // mode 3, a quarter tick early
      {131071, 2},          // mode 3, one clock early
      {131072, 2},          // mode 3, exact
      {131072 + 16384, 2},  // mode 3, late
  };
  for (const auto& c : cases) EXPECT_EQ(pc_dos::CountStepFromTick(c.fall), c.step) << c.fall;
}

TEST(TimerWait, AWaitLastsItsClocksInEitherModeAcrossTheCountsWrap) {
  for (int mode : {2, 3}) {
    const std::uint8_t step = mode == 3 ? 2 : 1;
    for (std::uint32_t start : {0u, 30000u, 65000u}) {
      for (std::uint16_t ms : {2, 4, 200}) {
        Channel channel{mode, start, 3};
        const std::uint32_t clocks = pc_dos::TimerClocksInMs(ms);
        pc_dos::FollowCount([&] { return channel.Read(); }, [] { return false; }, clocks * step);
        const std::uint32_t waited = channel.clocks - start;
        EXPECT_GE(waited, clocks) << "mode " << mode << " from " << start << ", " << ms << " ms";
        EXPECT_LE(waited, clocks + 6) << "mode " << mode << " from " << start << ", " << ms << " ms";
      }
    }
  }
}

}  // namespace
