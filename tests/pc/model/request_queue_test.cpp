// What frontends ask of the machine, each request taken once by the
// program's thread, and the passes the machine counts itself.
#include "pc/model/request_queue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pc/model/pass_limit.h"

namespace {

TEST(RequestQueue, EachRequestIsTakenOnceAndCtrlBreakShowsUntilTaken) {
  model::RequestQueue requests;
  EXPECT_FALSE(requests.TakeStop());
  EXPECT_FALSE(requests.TakeCtrlBreak());
  EXPECT_EQ(requests.TakeKeystroke(), std::nullopt);

  std::thread([&requests] {
    requests.RequestStop();
    requests.RequestCtrlBreak();
    requests.RequestKeystroke(0x1E61);
    requests.RequestKeystroke(0x1C0D);
  }).join();
  EXPECT_TRUE(requests.CtrlBreakWaiting());
  EXPECT_TRUE(requests.CtrlBreakWaiting()) << "looking takes nothing";
  EXPECT_TRUE(requests.TakeStop());
  EXPECT_FALSE(requests.TakeStop());
  EXPECT_EQ(requests.TakeKeystroke(), 0x1E61);
  EXPECT_EQ(requests.TakeKeystroke(), 0x1C0D);
  EXPECT_EQ(requests.TakeKeystroke(), std::nullopt);
  EXPECT_TRUE(requests.TakeCtrlBreak());
  EXPECT_FALSE(requests.CtrlBreakWaiting());
  EXPECT_FALSE(requests.TakeCtrlBreak());
  // Two breaks before the program looks are one, as the BIOS takes them.
  requests.RequestCtrlBreak();
  requests.RequestCtrlBreak();
  EXPECT_TRUE(requests.TakeCtrlBreak());
  EXPECT_FALSE(requests.TakeCtrlBreak());
}

TEST(PassLimit, TheKeyIsDueAtTheLastPasssKeyTestOnlyAndNeverAfterABreak) {
  struct Case {
    std::string name;
    int passes;
    int breakBeforeKeyTest;  // 0: no Ctrl-Break
    std::vector<bool> due;   // at key tests 1, 2, ...
  };
  const std::vector<Case> cases = {
      {"no limit", 0, 0, {false, false, false, false}},
      {"one pass", 1, 0, {true, false, false}},
      {"three passes", 3, 0, {false, false, true, false, false}},
      {"a break during the passes", 3, 2, {false, false, false, false}},
      {"a break after the last pass", 2, 3, {false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::PassLimit limit;
    limit.Set(c.passes);
    std::vector<bool> due;
    for (int test = 1; test <= static_cast<int>(c.due.size()); ++test) {
      if (test == c.breakBeforeKeyTest) limit.CtrlBreakTaken();
      due.push_back(limit.KeyDueAtKeyTest());
    }
    EXPECT_EQ(due, c.due);
  }
}

}  // namespace
