// Watching the virtual clock move on from given moments, as the recorder's
// pictures do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/model/virtual_clock.h"

namespace {

TEST(VirtualClockWatch, EachMomentOnceAsTheClockLeavesItAfterItsEvents) {
  model::VirtualClock clock;
  std::vector<std::string> seen;
  clock.Schedule(20000, [&] { seen.push_back("event 20000"); });
  clock.Schedule(20001, [&] { seen.push_back("event 20001"); });
  // The watcher returns the next moment it wants. Printing NowUs() beside the moment shows that
  // the clock still stands on it during the call.
  clock.Watch(0, [&](std::int64_t us) {
    seen.push_back("moment " + std::to_string(us) + " at " + std::to_string(clock.NowUs()));
    return us + 20000;
  });
  clock.WaitUntilUs(40000);  // leaves 0 and 20000, reaches 40000
  seen.push_back("drawn at 40000");
  clock.WaitUntilUs(40000);  // no time passes
  clock.WaitUntilUs(39000);  // already past
  // One microsecond more leaves 40000, so its call comes only now, after the "drawn" entry. The
  // next moment, 60000, is not reached.
  clock.WaitUntilUs(40001);
  const std::vector<std::string> expected = {
      "moment 0 at 0", "event 20000", "moment 20000 at 20000", "event 20001", "drawn at 40000",
      "moment 40000 at 40000"};
  EXPECT_EQ(seen, expected);
}

TEST(VirtualClockWatch, WatchersKeepTheirOwnMomentsAndMeetInTheOrderAdded) {
  model::VirtualClock clock;
  std::vector<std::string> seen;
  clock.Schedule(30, [&] { seen.push_back("event 30"); });
  clock.Watch(10, [&](std::int64_t us) {
    seen.push_back("a " + std::to_string(us));
    return us + 20;  // 10, 30, 50
  });
  clock.Watch(30, [&](std::int64_t us) {
    seen.push_back("b " + std::to_string(us));
    return us + 15;  // 30, 45
  });
  // At 30 the event runs first, then a, then b, as they were added. Stopping at 51 leaves a's
  // moment 50 behind but stays short of b's 60.
  clock.WaitUntilUs(51);
  const std::vector<std::string> expected = {"a 10", "event 30", "a 30", "b 30", "b 45", "a 50"};
  EXPECT_EQ(seen, expected);
}

TEST(VirtualClockWatch, AWatcherThatDoesNotMoveOnStops) {
  model::VirtualClock clock;
  int calls = 0;
  clock.Watch(5, [&](std::int64_t us) {
    ++calls;
    return us;  // would be called for ever
  });
  clock.WaitUntilUs(100);
  // A second wait shows that the stopped watcher does not come back later.
  clock.WaitUntilUs(200);
  EXPECT_EQ(calls, 1);
  // Starting with kNoMoment means no call at all, so the count stays at 1.
  clock.Watch(model::VirtualClock::kNoMoment, [&](std::int64_t) { return ++calls; });
  clock.WaitUntilUs(1000000);
  EXPECT_EQ(calls, 1);
}

}  // namespace
