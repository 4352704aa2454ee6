#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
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

// --scale's window on screens of each size: as asked where it fits, else
// the screen's largest of the same shape.
TEST(WindowFit, AScaleLargerThanTheScreenFitsIt) {
  struct Case {
    int scale;
    bool aspect;
    int screenWidth, screenHeight;
    window::WindowSize size;
  };
  const Case cases[] = {
      {1, true, 1920, 1080, {720, 540, false}},
      {2, true, 1920, 1080, {1440, 1080, false}},    // exactly the screen's height
      {3, true, 1920, 1080, {1440, 1080, true}},
      {3, false, 1920, 1080, {1920, 1066, true}},    // 9:5, bound by the width
      {2, false, 1440, 800, {1440, 800, false}},
      {16, true, 3840, 2160, {2880, 2160, true}},
      {1, true, 640, 480, {640, 480, true}},          // even --scale 1 is too large
      {4, true, 0, 0, {2880, 2160, false}},           // the screen's size unknown: as asked
  };
  for (const Case& c : cases) {
    const window::WindowSize size = window::ScaledWindow(c.scale, c.aspect, 720, 400, c.screenWidth, c.screenHeight);
    EXPECT_EQ(size.width, c.size.width) << c.scale << " on " << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(size.height, c.size.height) << c.scale << " on " << c.screenWidth << "x" << c.screenHeight;
    EXPECT_EQ(size.fitted, c.size.fitted) << c.scale << " on " << c.screenWidth << "x" << c.screenHeight;
  }
}

// A screensaver's window id as xscreensaver and xwininfo write it.
TEST(WindowOptions, ScreensaverWindowIds) {
  const std::pair<const char*, unsigned long> good[] = {
      {"0x1e00003", 0x1e00003}, {"0X1E00003", 0x1e00003}, {"31457283", 31457283}, {"0x1fffffff", 0x1fffffff}};
  for (const auto& [text, id] : good) EXPECT_EQ(window::ParseWindowId(text), id) << text;
  for (const char* bad : {"", "0", "0x", "0x0", "-5", "12a", "0xg1", "0x20000000", "99999999999", " 12", "1e3"}) {
    EXPECT_FALSE(window::ParseWindowId(bad).has_value()) << bad;
  }
}

TEST(WindowOptions, ScreensaverModulePlaysInLoopAndTakesNoWindowOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--window-id", "0x400001"}, nullptr},
      {{"--root", "--pause", "2"}, nullptr},  // loop play without --loop
      {{"--window-id=42", "--passes", "1", "--no-aspect"}, nullptr},
      {{"--window-id", "0x400001", "--root"}, "--window-id and --root do not go together"},
      {{"--root", "--scale", "2"}, "--scale does not go with --root"},
      {{"--window-id", "7", "--fullscreen"}, "--fullscreen does not go with --window-id"},
      // Named as given: the module's own loop play is not the user's --loop.
      {{"--window-id", "7", "--exit-at-end"}, "--exit-at-end does not go with --window-id"},
      {{"--exit-at-end", "--root"}, "--exit-at-end does not go with --root"},
      {{"--window-id", "0"}, "--window-id takes an X window id"},
  };
  for (const Case& c : cases) {
    window::Options options;
    const cli::Result result = window::DeclareCommandLine(options).Parse(c.args);
    if (c.refusal == nullptr) {
      EXPECT_EQ(result.outcome, cli::Outcome::kRun) << c.args[0] << ": " << result.error;
      EXPECT_TRUE(options.Screensaver() && options.play.loop) << c.args[0];
    } else {
      EXPECT_EQ(result.outcome, cli::Outcome::kBad) << c.args[0];
      EXPECT_NE(result.error.find(c.refusal), std::string::npos) << result.error;
    }
  }
}

struct ParseCase {
  std::vector<std::string> args;
  bool accepted;
  int scale;
  bool aspect;
  bool exitAtEnd;
};

TEST(WindowOptions, ScaleAspectAndExit) {
  const std::vector<ParseCase> cases = {
      {{}, true, 1, true, false},
      {{"--scale", "3", "--no-aspect", "--exit-at-end"}, true, 3, false, true},
      {{"--scale=16"}, true, 16, true, false},  // the README's largest window
      {{"--scale", "0"}, false, 1, true, false},
      {{"--scale", "17"}, false, 1, true, false},
      {{"--scale", "2x"}, false, 1, true, false},
      {{"--aspect"}, true, 1, true, false},  // the default, named as the recorder names it
      {{"--aspect", "--no-aspect"}, false, 1, true, false},
      {{"--no-aspect", "--no-aspect"}, false, 1, true, false},
  };
  for (const ParseCase& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    window::Options options;
    const cli::Result result = window::DeclareCommandLine(options).Parse(c.args);
    EXPECT_EQ(result.outcome == cli::Outcome::kRun, c.accepted) << joined << result.error;
    if (c.accepted) {
      EXPECT_EQ(options.scale, c.scale) << joined;
      EXPECT_EQ(options.aspect, c.aspect) << joined;
      EXPECT_EQ(options.exitAtEnd, c.exitAtEnd) << joined;
    }
  }
}

// The card by korvex-record's names for it; anything else refused.
TEST(WindowOptions, AdapterByTheRecordersNames) {
  struct AdapterCase {
    std::vector<std::string> args;
    std::optional<model::Adapter> adapter;  // none: refused
  };
  const AdapterCase cases[] = {
      {{}, model::Adapter::kVga},
      {{"--adapter", "vga"}, model::Adapter::kVga},
      {{"--adapter", "ega"}, model::Adapter::kEga},
      {{"--adapter=cga"}, model::Adapter::kCga},
      {{"--adapter", "mda"}, model::Adapter::kMda},
      {{"--adapter", "hercules", "--no-aspect"}, model::Adapter::kHercules},
      {{"--adapter", "EGA"}, std::nullopt},
      {{"--adapter", "svga"}, std::nullopt},
      {{"--adapter"}, std::nullopt},
      {{"--adapter", "ega", "--adapter", "cga"}, std::nullopt},
  };
  for (const AdapterCase& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    window::Options options;
    const cli::Result result = window::DeclareCommandLine(options).Parse(c.args);
    EXPECT_EQ(result.outcome == cli::Outcome::kRun, c.adapter.has_value()) << joined << result.error;
    if (c.adapter) {
      EXPECT_EQ(options.adapter, *c.adapter) << joined;
    }
  }
}

}  // namespace
