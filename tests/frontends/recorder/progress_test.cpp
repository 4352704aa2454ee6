// The recorder's progress line: the run's length it expects, against the
// modelled PC's own run; what the line says; when it shows, how it is
// redrawn and that it is cleared.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "frontends/recorder/progress.h"
#include "frontends/recorder/record_run.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"

namespace {

using Arguments = std::vector<std::string>;

recorder::Options Parsed(const Arguments& arguments) {
  recorder::Options options;
  Arguments withOutput = arguments;
  withOutput.insert(withOutput.end(), {"--bin", "b"});
  EXPECT_EQ(recorder::DeclareCommandLine(options).Parse(withOutput).outcome, cli::Outcome::kRun);
  return options;
}

// The truth is the run itself: the modelled PC's exit time.
TEST(RecorderProgress, ExpectedLengthIsTheRunsOwn) {
  struct Case {
    Arguments arguments;
    std::int64_t slackUs;  // 0: exact
  };
  const Case cases[] = {
      {{}, 0},                                              // a key waiting from the start
      {{"--passes", "1"}, 0},
      {{"--passes", "4"}, 0},
      {{"--key-at", "0"}, 0},
      {{"--key-at", "3521.85"}, 0},                         // at the first key test: seen by it
      {{"--key-at", "3521.851"}, 0},                        // just after: the next one
      {{"--key-at", "9000"}, 0},
      {{"--key-at", "60000", "--key-at", "20000"}, 0},      // the earliest counts
      {{"--passes", "9", "--key-at", "7000"}, 0},
      {{"--passes", "2", "--key-at", "30000"}, 0},
      {{"--break-at", "50"}, 0},                            // lost before the console's handler
      {{"--break-at", "2000"}, 20000},                      // ends at the next drip character
      {{"--key-at", "9000", "--break-at", "5000"}, 20000},
      {{"--break-at", "8000"}, 0},                          // after the run's end: no part in it
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    const recorder::Options options = Parsed(c.arguments);
    recorder::RunOutputs outputs;
    const std::int64_t runUs = recorder::RecordRun(options, outputs).endUs;
    const std::int64_t expectedUs = recorder::ExpectedEndUs(options);
    EXPECT_LE(expectedUs, runUs);
    EXPECT_LE(runUs - expectedUs, c.slackUs) << "expected " << expectedUs << ", the run ended at " << runUs;
  }
}

TEST(RecorderProgress, TheLineSaysTimeFramesSpeedAndTimeLeft) {
  struct Case {
    std::int64_t doneUs, totalUs, frames, totalFrames, wallUs;
    const char* line;
  };
  const Case cases[] = {
      {12300000, 60600000, 862, 4247, 3000000, "12.3 s of 60.6 s, frame 862 of 4247, 4.1x real time, 12 s left"},
      {1000000, 601000000, 50, 30050, 2000000, "1.0 s of 601.0 s, frame 50 of 30050, 0.5x real time, 20 min left"},
      {1000000, 901000000, 50, 45050, 4000000, "1.0 s of 901.0 s, frame 50 of 45050, 0.2x real time, 60 min left"},
      {1000000, 1801000000, 50, 90050, 4000000, "1.0 s of 1801.0 s, frame 50 of 90050, 0.2x real time, 2 h left"},
      {5000000, 4000000, 70, 70, 1000000, "5.0 s of 4.0 s, frame 70 of 70, 5.0x real time, 0 s left"},
      {0, 4000000, 0, 280, 1000000, "0.0 s of 4.0 s, frame 0 of 280"},  // no speed yet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recorder::ProgressLine(c.doneUs, c.totalUs, c.frames, c.totalFrames, c.wallUs), c.line);
  }
  // An eleven-day run's line still fits an 80-column terminal.
  const std::string longest = recorder::ProgressLine(999999999000, 1000000000000, 70086000000, 70086000000, 1);
  EXPECT_LE(longest.size(), 79u) << longest;
}

TEST(RecorderProgress, FramesAreTheOutputsOwn) {
  EXPECT_EQ(recorder::FramesAtUs(Parsed({"--gif", "g"}), 1000000), 50) << "a GIF frame every 20 ms";
  EXPECT_EQ(recorder::FramesAtUs(Parsed({"--video", "v.mkv", "--fps", "30"}), 2000000), 60);
  EXPECT_EQ(recorder::FramesAtUs(Parsed({"--video", "v.mkv"}), 1000000), 70) << "the VGA's 70.086 frames a second";
}

// A run driven through the watcher by hand, on a wall clock the test moves.
struct Driven {
  std::vector<std::string> written;
  std::chrono::steady_clock::time_point now{};
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine{clock, keyboard, model::StartState{0x03, 0x07, model::Adapter::kVga}};
};

TEST(RecorderProgress, ShowsAfterASecondRedrawsAFewTimesASecondAndIsClearedAtTheEnd) {
  const recorder::Options options = Parsed({"--gif", "g"});
  Driven run;
  recorder::Progress progress(
      options, [&run](const std::string& text) { run.written.push_back(text); }, [&run] { return run.now; });
  progress.Started(run.machine, run.clock);
  // Each 20 ms of virtual time takes 10 ms of this machine's.
  for (int step = 1; step <= 90; ++step) {
    run.now += std::chrono::milliseconds(10);
    run.clock.WaitUntilUs(step * 20000);
  }
  EXPECT_TRUE(run.written.empty()) << "0.9 s of work: no line";
  for (int step = 91; step <= 200; ++step) {
    run.now += std::chrono::milliseconds(10);
    run.clock.WaitUntilUs(step * 20000);
  }
  // Drawn at 1.0 s and then every 250 ms: 1.0, 1.25, 1.5, 1.75, 2.0; each
  // time the clock moves on from a moment, the line tells that moment.
  ASSERT_EQ(run.written.size(), 5u);
  EXPECT_EQ(run.written.front(), "\r2.0 s of 4.0 s, frame 99 of 201, 2.0x real time, 1 s left");
  for (const std::string& line : run.written) {
    EXPECT_EQ(line.front(), '\r');
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << "no terminal control but the carriage return";
  }
  const std::size_t shown = run.written.back().size() - 1;
  progress.Ended(run.machine, 4033850);
  ASSERT_EQ(run.written.size(), 6u);
  std::string cleared(1, '\r');  // appended: g++ 12 -O3 gives a false -Wrestrict for "\r" + std::string
  cleared.append(shown, ' ');
  cleared += '\r';
  EXPECT_EQ(run.written.back(), cleared) << "cleared";
}

TEST(RecorderProgress, AShortRunLeavesNothing) {
  const recorder::Options options = Parsed({"--gif", "g"});
  Driven run;
  recorder::Progress progress(
      options, [&run](const std::string& text) { run.written.push_back(text); }, [&run] { return run.now; });
  progress.Started(run.machine, run.clock);
  run.now += std::chrono::milliseconds(900);
  run.clock.WaitUntilUs(4033850);
  progress.Ended(run.machine, 4033850);
  EXPECT_TRUE(run.written.empty());
}

}  // namespace
