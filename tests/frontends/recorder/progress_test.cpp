// The recorder's progress line: the run's length it expects, against the
// modelled PC's own run; what the line says; when it shows, how it is
// redrawn and that it is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    EXPECT_EQ(recorder::ProgressLine(c.doneUs, c.totalUs, c.frames, c.totalFrames, c.wallUs, 80), c.line);
  }
}

// On a narrower terminal whole parts go, never letters of one: the frame
// count first, then the speed, then the time left. The last column stays
// free, so that the line never wraps.
TEST(RecorderProgress, ANarrowTerminalGetsFewerWordsNotCutOnes) {
  const std::string full = "12.3 s of 60.6 s, frame 862 of 4247, 4.1x real time, 12 s left";  // 62 columns
  const std::string noFrames = "12.3 s of 60.6 s, 4.1x real time, 12 s left";                   // 43
  const std::string timeAndLeft = "12.3 s of 60.6 s, 12 s left";                                // 27
  const std::string time = "12.3 s of 60.6 s";                                                  // 16
  const std::pair<std::size_t, std::string> cases[] = {
      {200, full},       {63, full},         {62, noFrames}, {44, noFrames}, {43, timeAndLeft},
      {28, timeAndLeft}, {27, time},         {17, time},     {16, ""},       {1, ""},
      {0, full},  // a width that cannot be told: 80 columns
  };
  for (const auto& [columns, line] : cases) {
    EXPECT_EQ(recorder::ProgressLine(12300000, 60600000, 862, 4247, 3000000, columns), line) << columns << " columns";
  }
  // An eleven-day run's line on an 80-column terminal, without the frames
  // whose digits would take it to 99 columns.
  EXPECT_EQ(recorder::ProgressLine(999999999000, 1000000000000, 70086000000, 70086000000, 1, 80),
            "1000000.0 s of 1000000.0 s, 999999999000.0x real time, 0 s left");
}

TEST(RecorderProgress, FramesAreTheOutputsOwn) {
  EXPECT_EQ(recorder::FramesAtUs(Parsed({"--gif", "g"}), 1000000), 50) << "a GIF frame every 20 ms";
  EXPECT_EQ(recorder::FramesAtUs(Parsed({"--video", "v.mkv", "--fps", "30"}), 2000000), 60);
  EXPECT_EQ(recorder::FramesAtUs(Parsed({"--video", "v.mkv"}), 1000000), 70) << "the VGA's 70.086 frames a second";
}

// A run driven through the watcher by hand, on a wall clock the test moves,
// into a terminal of one row as wide as the test makes it.
struct Driven {
  std::vector<std::string> written;
  std::chrono::steady_clock::time_point now{};
  std::size_t columns = 80;
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine{clock, keyboard, model::StartState{0x03, 0x07, model::Adapter::kVga}};
  // What the row shows, and the cursor: past the last column it waits to
  // wrap, which the next character would do and a carriage return undoes.
  std::string row = std::string(80, ' ');
  std::size_t column = 0;

  recorder::Progress Watch(const recorder::Options& options) {
    return recorder::Progress(
        options,
        [this](const std::string& text) {
          written.push_back(text);
          for (const char c : text) {
            if (c == '\r') {
              column = 0;
            } else {
              EXPECT_LT(column, columns) << "the line wraps: '" << text << "'";
              if (c != ' ') {
                EXPECT_LT(column + 1, columns) << "a word in the last column: '" << text << "'";
              }
              if (column < row.size()) row[column++] = c;
            }
          }
        },
        [this] { return columns; }, [this] { return now; });
  }
  // A terminal that cuts its rows when made narrower, as xterm does.
  void Resize(std::size_t newColumns) {
    columns = newColumns;
    row.resize(newColumns, ' ');
    column = std::min(column, newColumns);
  }
  // The row without its trailing blanks.
  std::string Shown() const { return row.substr(0, row.find_last_not_of(' ') + 1); }
  // Each 20 ms of virtual time taking `wallMs` of this machine's.
  void RunTo(std::int64_t endUs, int wallMs = 10) {
    while (clock.NowUs() < endUs) {
      now += std::chrono::milliseconds(wallMs);
      clock.WaitUntilUs(std::min<std::int64_t>(clock.NowUs() + 20000, endUs));
    }
  }
};

TEST(RecorderProgress, ShowsAfterASecondRedrawsAFewTimesASecondAndIsClearedAtTheEnd) {
  const recorder::Options options = Parsed({"--gif", "g"});
  Driven run;
  recorder::Progress progress = run.Watch(options);
  progress.Started(run.machine, run.clock);
  run.RunTo(1800000);
  EXPECT_TRUE(run.written.empty()) << "0.9 s of work: no line";
  run.RunTo(4000000);
  // Drawn at 1.0 s and then every 250 ms: 1.0, 1.25, 1.5, 1.75, 2.0; each
  // time the clock moves on from a moment, the line tells that moment.
  ASSERT_EQ(run.written.size(), 5u);
  EXPECT_EQ(run.written.front(), "\r2.0 s of 4.0 s, frame 99 of 201, 2.0x real time, 1 s left");
  for (const std::string& line : run.written) {
    EXPECT_EQ(line.front(), '\r');
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << "no terminal control but the carriage return";
  }
  EXPECT_EQ(run.Shown(), run.written.back().substr(1));
  progress.Ended(run.machine, 4033850);
  ASSERT_EQ(run.written.size(), 6u);
  EXPECT_EQ(run.Shown(), "") << "cleared";
  EXPECT_EQ(run.column, 0u);
}

// Each redraw is as wide as the terminal is then: narrowed, the line drops
// its words; widened, it takes them back; and each shorter line wipes what
// was left of the longer one before it, within the terminal's width.
TEST(RecorderProgress, EachRedrawFitsTheTerminalAsItIsAndWipesTheLongerLineBefore) {
  const recorder::Options options = Parsed({"--gif", "g", "--key-at", "60000"});
  Driven run;
  recorder::Progress progress = run.Watch(options);
  progress.Started(run.machine, run.clock);
  // Drawn at 2.0 s of virtual time and every 0.5 s after it; the terminal
  // made as wide as `columns` before the clock runs to `untilUs`.
  const struct {
    std::size_t columns;
    std::int64_t untilUs;
    const char* shown;
  } steps[] = {
      {80, 2200000, "2.0 s of 62.0 s, frame 99 of 3098, 2.0x real time, 30 s left"},
      {50, 2700000, "2.5 s of 62.0 s, 2.0x real time, 30 s left"},
      {30, 3700000, "3.5 s of 62.0 s, 29 s left"},
      {100, 4200000, "4.0 s of 62.0 s, frame 199 of 3098, 2.0x real time, 29 s left"},
      // The time left loses a digit: the line is shorter by one.
      {100, 42700000, "42.5 s of 62.0 s, frame 2124 of 3098, 2.0x real time, 10 s left"},
      {100, 43200000, "43.0 s of 62.0 s, frame 2149 of 3098, 2.0x real time, 9 s left"},
  };
  for (const auto& step : steps) {
    run.Resize(step.columns);
    run.RunTo(step.untilUs);
    EXPECT_EQ(run.Shown(), step.shown);
  }
  // Narrowed under the line, which it cuts, then cleared.
  run.Resize(20);
  progress.Ended(run.machine, 61969850);
  EXPECT_EQ(run.Shown(), "");
}

// A run that goes on past the length worked out for it (here the key comes
// later than the watcher was told) never shows more time or frames done
// than its total.
TEST(RecorderProgress, ARunPastItsEstimateNeverShowsMoreDoneThanItsTotal) {
  const recorder::Options options = Parsed({"--gif", "g"});  // 4.0 s expected
  Driven run;
  recorder::Progress progress = run.Watch(options);
  progress.Started(run.machine, run.clock);
  run.RunTo(9000000);
  ASSERT_GT(run.written.size(), 10u);
  for (const std::string& line : run.written) {
    double done = 0, total = 0;
    long long frame = 0, frames = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "\r%lf s of %lf s, frame %lld of %lld", &done, &total, &frame, &frames), 4)
        << line;
    EXPECT_LE(done, total) << line;
    EXPECT_LE(frame, frames) << line;
  }
  EXPECT_EQ(run.Shown(), "9.0 s of 9.0 s, frame 449 of 449, 2.0x real time, 0 s left");
}

TEST(RecorderProgress, AShortRunLeavesNothing) {
  const recorder::Options options = Parsed({"--gif", "g"});
  Driven run;
  recorder::Progress progress = run.Watch(options);
  progress.Started(run.machine, run.clock);
  run.now += std::chrono::milliseconds(900);
  run.clock.WaitUntilUs(4033850);
  progress.Ended(run.machine, 4033850);
  EXPECT_TRUE(run.written.empty());
}

}  // namespace
