#include <gtest/gtest.h>

#include <vector>

#include "program/console/console.h"
#include "program/palette/palette.h"
#include "support/modelled_pc.h"

namespace {

using model::Rgb6;

// Every DAC write with the time it came.
struct DacLog final : model::MachineObserver {
  explicit DacLog(const model::Clock& c) : clock(c) {}
  void OnDacWritten(std::uint8_t index, Rgb6 value) override { writes.push_back({clock.NowUs(), index, value}); }
  struct Write {
    std::int64_t us;
    int index;
    Rgb6 value;
  };
  const model::Clock& clock;
  std::vector<Write> writes;
};

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleStartup();
    for (DacEntry& entry : SavedPalette) entry = DacEntry{0, 0, 0};  // as at program start
    pc.machine.AddObserver(&log);
  }
  void SetAllSaved(std::uint8_t component) {
    for (DacEntry& entry : SavedPalette) entry = DacEntry{component, component, component};
  }
  test::ModelledPc pc;
  DacLog log{pc.clock};
};

TEST_F(PaletteTest, LevelsScaleWithTruncation) {
  const struct {
    std::uint8_t saved, level, shown;
  } cases[] = {
      {42, 63, 42}, {42, 32, 21}, {42, 1, 0}, {42, 0, 0}, {63, 17, 17}, {63, 1, 1}, {21, 62, 20}, {0, 63, 0},
  };
  for (const auto& c : cases) {
    SetAllSaved(c.saved);
    SetPaletteLevel(c.level);
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(pc.machine.Dac().Entry(i), (Rgb6{c.shown, c.shown, c.shown}))
          << "saved " << int(c.saved) << " level " << int(c.level) << " entry " << i;
    }
  }
}

TEST_F(PaletteTest, FullLevelRestoresEverySavedComponentOfEveryEntry) {
  for (int i = 0; i < 64; ++i) {
    SavedPalette[i] = DacEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(63 - i),
                               static_cast<std::uint8_t>((i * 7) % 64)};
  }
  SetPaletteLevel(63);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(pc.machine.Dac().Entry(i), (Rgb6{SavedPalette[i].red, SavedPalette[i].green, SavedPalette[i].blue}));
  }
}

TEST_F(PaletteTest, FadeOutSavesThenStepsDownWithAWaitAfterEveryLevel) {
  const model::VgaDac before = pc.machine.Dac();
  pc.SetDacEntry(100, Rgb6{1, 2, 3});
  log.writes.clear();
  const std::int64_t start = pc.clock.NowUs();
  FadeOut(4);
  ASSERT_EQ(log.writes.size(), 64u * 64u);
  for (int level = 0; level < 64; ++level) {
    // Level n comes after n waits, entries 0 to 63 in order.
    for (int i = 0; i < 64; ++i) {
      const DacLog::Write& write = log.writes[static_cast<std::size_t>(level * 64 + i)];
      ASSERT_EQ(write.us, start + level * 4000);
      ASSERT_EQ(write.index, i);
    }
    // Entry 0x3F holds 63s, so it shows the level itself: 63 down to 0.
    EXPECT_EQ(log.writes[static_cast<std::size_t>(level * 64 + 0x3F)].value.red, 63 - level);
  }
  EXPECT_EQ(pc.clock.NowUs(), start + 64 * 4000);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(pc.machine.Dac().Entry(i), Rgb6{});
    EXPECT_EQ((Rgb6{SavedPalette[i].red, SavedPalette[i].green, SavedPalette[i].blue}), before.Entry(i));
  }
  log.writes.clear();
  FadeIn(4);
  ASSERT_EQ(log.writes.size(), 64u * 64u);
  for (int level = 0; level < 64; ++level) {
    EXPECT_EQ(log.writes[static_cast<std::size_t>(level * 64 + 0x3F)].value.green, level);
  }
  for (int i = 0; i < 64; ++i) EXPECT_EQ(pc.machine.Dac().Entry(i), before.Entry(i));
  EXPECT_EQ(pc.machine.Dac().Entry(100), (Rgb6{1, 2, 3}));  // outside 0-63, never touched
  EXPECT_EQ(pc.clock.NowUs(), start + 128 * 4000);
}

TEST_F(PaletteTest, FadeInBeforeAnyFadeOutStaysBlack) {
  FadeIn(4);
  ASSERT_EQ(log.writes.size(), 64u * 64u);
  for (const DacLog::Write& write : log.writes) ASSERT_EQ(write.value, Rgb6{});
}

TEST_F(PaletteTest, ZeroMillisecondsWritesAllLevelsBackToBack) {
  const std::int64_t start = pc.clock.NowUs();
  FadeOut(0);
  FadeIn(0);
  EXPECT_EQ(pc.clock.NowUs(), start);
  EXPECT_EQ(log.writes.size(), 2u * 64u * 64u);
}

TEST_F(PaletteTest, SecondFadeOutSavesBlack) {
  FadeOut(0);
  FadeOut(0);
  FadeIn(0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(pc.machine.Dac().Entry(i), Rgb6{}) << i;
}

TEST_F(PaletteTest, EntriesGoThroughTheThreePorts) {
  WriteDacEntry(9, 10, 20, 30);
  std::uint8_t r = 0, g = 0, b = 0;
  ReadDacEntry(9, r, g, b);
  EXPECT_EQ(pc.machine.Dac().Entry(9), (Rgb6{10, 20, 30}));
  EXPECT_EQ((Rgb6{r, g, b}), (Rgb6{10, 20, 30}));
}

}  // namespace
