#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontends/window/fit.h"
#include "frontends/window/options.h"

namespace {

using window::FitInto;
using window::Placement;

struct FitCase {
  int windowWidth, windowHeight;
  window::Ratio ratio;
  Placement expected;
};

TEST(WindowFit, ThePictureTakesTheLargestCentredRectangleOfItsShape) {
  const std::vector<FitCase> cases = {
      {720, 540, {4, 3}, {0, 0, 720, 540}},        // the default window
      {720, 400, {720, 400}, {0, 0, 720, 400}},    // --no-aspect: one pixel per pixel
      {1440, 800, {720, 400}, {0, 0, 1440, 800}},  // exactly twice
      {1000, 600, {4, 3}, {100, 0, 800, 600}},     // too wide: bars left and right
      {800, 1000, {4, 3}, {0, 200, 800, 600}},     // too tall: bars above and below
      {1001, 600, {4, 3}, {100, 0, 800, 600}},     // odd leftover: the extra pixel on the right
      {1920, 1080, {4, 3}, {240, 0, 1440, 1080}},  // full screen on a 16:9 monitor
      {1920, 1080, {720, 400}, {0, 7, 1920, 1066}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(FitInto(c.windowWidth, c.windowHeight, c.ratio), c.expected)
        << c.windowWidth << "x" << c.windowHeight << " at " << c.ratio.width << ":" << c.ratio.height;
  }
}

struct ParseCase {
  std::vector<std::string> args;
  window::ParseOutcome outcome;
  int scale;
  bool aspect;
  bool exitAtEnd;
};

TEST(WindowOptions, ParsesScaleAspectAndExitAndRefusesAnythingElse) {
  using window::ParseOutcome;
  const std::vector<ParseCase> cases = {
      {{}, ParseOutcome::kRun, 1, true, false},
      {{"--scale", "3", "--no-aspect", "--exit-at-end"}, ParseOutcome::kRun, 3, false, true},
      {{"--scale=16"}, ParseOutcome::kRun, 16, true, false},
      {{"--scale", "0"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"--scale", "17"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"--scale", "2x"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"--scale", ""}, ParseOutcome::kExitFailure, 1, true, false},
      {{"--scale"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"--aspect"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"-x"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"file"}, ParseOutcome::kExitFailure, 1, true, false},
      {{"--version"}, ParseOutcome::kExitSuccess, 1, true, false},
      {{"--help"}, ParseOutcome::kExitSuccess, 1, true, false},
  };
  for (const ParseCase& c : cases) {
    std::vector<std::string> storage = {"korvex-window"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    window::Options options;
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const window::ParseOutcome outcome = window::ParseOptions(static_cast<int>(storage.size()), argv.data(), options);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome, c.outcome) << joined;
    if (outcome == ParseOutcome::kRun) {
      EXPECT_EQ(options.scale, c.scale) << joined;
      EXPECT_EQ(options.aspect, c.aspect) << joined;
      EXPECT_EQ(options.exitAtEnd, c.exitAtEnd) << joined;
    }
    if (outcome == ParseOutcome::kExitFailure) {
      EXPECT_EQ(out, "") << joined;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << joined << ": " << err;
      EXPECT_EQ(err.rfind("korvex-window: ", 0), 0u) << err;
    }
  }
}

TEST(WindowOptions, VersionIsTheProjectsRelease) {
  std::vector<std::string> storage = {"korvex-window", "--version"};
  std::vector<char*> argv = {storage[0].data(), storage[1].data(), nullptr};
  window::Options options;
  testing::internal::CaptureStdout();
  window::ParseOptions(2, argv.data(), options);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "korvex-window " KORVEX_TEST_VERSION "\n");
}

}  // namespace
