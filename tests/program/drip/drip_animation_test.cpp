#include <gtest/gtest.h>

#include <set>

#include "program/console/console.h"
#include "program/drip/drip.h"
#include "support/modelled_pc.h"

namespace {

using test::ModelledPc;

struct Counts {
  int strokes = 0;  // waits
  int characters = 0;
  std::int64_t waitMs = 0;
};

// Characters written, and the strokes they came in: a stroke's characters
// share one moment, and its wait follows them.
struct WaitCounter final : model::MachineObserver {
  explicit WaitCounter(const model::Clock& c) : clock(c) {}
  void OnCellStored(std::uint16_t, std::uint8_t, std::uint8_t) override {
    ++characters;
    if (clock.NowUs() != lastStoreUs) ++strokes;
    lastStoreUs = clock.NowUs();
  }
  const model::Clock& clock;
  int characters = 0;
  int strokes = 0;
  std::int64_t lastStoreUs = -1;
};

class DripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleStartup();
    InitDripSlots();
    pc.machine.AddObserver(&counter);
  }

  Counts Measure(void (*draw)(int), int frame) {
    const int charactersBefore = counter.characters;
    const int strokesBefore = counter.strokes;
    const std::int64_t before = pc.clock.NowUs();
    draw(frame);
    Counts counts;
    counts.characters = counter.characters - charactersBefore;
    counts.strokes = counter.strokes - strokesBefore;
    counts.waitMs = (pc.clock.NowUs() - before) / 1000;
    return counts;
  }

  // The drip columns from each set's top row down, as text.
  std::string DripColumns() const {
    std::string picture;
    for (int column : {11, 15, 18, 24, 28, 34, 38, 47, 54, 57, 60, 64}) {
      for (int row = 10; row <= 25; ++row) picture += static_cast<char>(pc.CharAt(column, row));
      picture += '|';
    }
    return picture;
  }

  ModelledPc pc;
  WaitCounter counter{pc.clock};
};

TEST_F(DripTest, EachFrameWritesAndWaitsAsItsStrokesSay) {
  // frame: strokes drawn, characters written, milliseconds waited
  const int expected[22][3] = {{7, 12, 24},  {14, 24, 48},  {21, 36, 72},  {28, 48, 96},  {35, 60, 120},
                               {42, 72, 144}, {42, 72, 144}, {42, 72, 144}, {42, 72, 144}, {39, 68, 136},
                               {35, 62, 124}, {30, 54, 108}, {25, 46, 92},  {20, 38, 76},  {15, 30, 60},
                               {13, 26, 52},  {10, 20, 40},  {8, 16, 32},   {6, 12, 24},   {4, 8, 16},
                               {2, 4, 8},     {0, 0, 0}};
  for (int frame = 0; frame <= 21; ++frame) {
    // Start each frame from a fresh moment so strokes of two frames never merge.
    WaitMs(1);
    const Counts counts = Measure(DripFrame, frame);
    EXPECT_EQ(counts.strokes, expected[frame][0]) << "frame " << frame;
    EXPECT_EQ(counts.characters, expected[frame][1]) << "frame " << frame;
    EXPECT_EQ(counts.waitMs, expected[frame][2]) << "frame " << frame;
  }
}

TEST_F(DripTest, FrameZeroDrawsOnlyTheHeadsOnTheTopRows) {
  DripFrame(0);
  const int heads[][2] = {{15, 10}, {24, 10}, {54, 10}, {60, 10}, {11, 15}, {64, 15},
                          {18, 16}, {57, 16}, {28, 17}, {34, 17}, {38, 17}, {47, 17}};
  for (const auto& head : heads) {
    EXPECT_EQ(pc.CharAt(head[0], head[1]), 0xAD) << head[0];
    EXPECT_EQ(pc.AttrAt(head[0], head[1]), 0x04) << head[0];
  }
}

TEST_F(DripTest, EveryFrameLeavesTheHeadColourEvenWhenDrawingNothing) {
  CurrentAttribute = 0x17;
  const Counts counts = Measure(DripFrame, 21);
  EXPECT_EQ(counts.characters, 0);
  EXPECT_EQ(counts.waitMs, 0);
  EXPECT_EQ(CurrentAttribute, 0x14);  // red head colour, blue background kept
}

TEST_F(DripTest, FillPhaseAndPassesEndOnTheSamePicture) {
  const std::int64_t start = pc.clock.NowUs();
  FillPhase();
  EXPECT_EQ(pc.clock.NowUs() - start, 1196 * 1000);
  const std::string afterFill = DripColumns();

  // Element rows at the end of a phase: space, dot, bullet, colon, bar, head.
  const struct {
    int column;
    int firstRow;
  } figures[] = {{15, 15}, {24, 15}, {54, 15}, {60, 15}, {11, 20}, {64, 20},
                 {18, 21}, {57, 21}, {28, 22}, {34, 22}, {38, 22}, {47, 22}};
  const std::uint8_t figure[] = {' ', 0xFA, 0xF9, ':', '|', 0xAD};
  for (const auto& f : figures) {
    for (int row = 10; row <= 25; ++row) {
      const int element = row - f.firstRow;
      const std::uint8_t want = element >= 0 && element < 6 ? figure[element] : ' ';
      EXPECT_EQ(pc.CharAt(f.column, row), want) << "column " << f.column << " row " << row;
    }
  }

  for (int pass = 0; pass < 2; ++pass) {
    const std::int64_t passStart = pc.clock.NowUs();
    CyclePass();
    EXPECT_EQ(pc.clock.NowUs() - passStart, 1704 * 1000);
    EXPECT_EQ(DripColumns(), afterFill) << "after pass " << pass + 1;
  }
}

TEST_F(DripTest, TwoFramesOfAPassStepNeverShareACell) {
  struct CellSet final : model::MachineObserver {
    void OnCellStored(std::uint16_t cell, std::uint8_t, std::uint8_t) override { cells.insert(cell); }
    std::set<int> cells;
  } written;
  pc.machine.AddObserver(&written);
  for (int step = 11; step <= 21; ++step) {
    written.cells.clear();
    DripFrame(step - 11);
    const std::set<int> newDrip = written.cells;
    written.cells.clear();
    DripFrame(step);
    for (int cell : written.cells) EXPECT_EQ(newDrip.count(cell), 0u) << "step " << step << " cell " << cell;
  }
}

}  // namespace
