#include <gtest/gtest.h>

#include "program/drip/drip_table.h"

namespace {

// The table row by row as the animation must draw it: colour change,
// colour slot, character, columns, row offset, top row, delay slot.
struct Row {
  bool change;
  char colour;  // H head, B bar, C colon, T tail
  std::uint8_t character;
  std::uint8_t left, right;
  std::uint8_t rowOffset, topRow;
  char delay;  // P pair, S single
};

constexpr Row kExpected[42] = {
    {1, 'T', 0x20, 11, 64, 10, 15, 'P'}, {0, 'T', 0x20, 18, 57, 11, 16, 'P'}, {0, 'T', 0xFA, 11, 64, 11, 15, 'P'},
    {0, 'T', 0xFA, 18, 57, 12, 16, 'P'}, {0, 'T', 0xF9, 11, 64, 12, 15, 'P'}, {0, 'T', 0xF9, 18, 57, 13, 16, 'P'},
    {1, 'C', 0x3A, 11, 64, 13, 15, 'P'}, {0, 'C', 0x3A, 18, 57, 14, 16, 'P'}, {1, 'B', 0x7C, 11, 64, 14, 15, 'P'},
    {0, 'B', 0x7C, 18, 57, 15, 16, 'P'}, {1, 'H', 0xAD, 11, 64, 15, 15, 'P'}, {0, 'H', 0xAD, 18, 57, 16, 16, 'P'},
    {1, 'T', 0x20, 38, 0, 12, 17, 'S'},  {0, 'T', 0x20, 24, 54, 5, 10, 'P'},  {0, 'T', 0xFA, 38, 0, 13, 17, 'S'},
    {0, 'T', 0xFA, 24, 54, 6, 10, 'P'},  {0, 'T', 0xF9, 38, 0, 14, 17, 'S'},  {0, 'T', 0xF9, 24, 54, 7, 10, 'P'},
    {1, 'C', 0x3A, 38, 0, 15, 17, 'S'},  {0, 'C', 0x3A, 24, 54, 8, 10, 'P'},  {1, 'B', 0x7C, 38, 0, 16, 17, 'S'},
    {0, 'B', 0x7C, 24, 54, 9, 10, 'P'},  {1, 'H', 0xAD, 38, 0, 17, 17, 'S'},  {0, 'H', 0xAD, 24, 54, 10, 10, 'P'},
    {1, 'T', 0x20, 34, 47, 12, 17, 'P'}, {0, 'T', 0x20, 15, 60, 5, 10, 'P'},  {0, 'T', 0xFA, 34, 47, 13, 17, 'P'},
    {0, 'T', 0xFA, 15, 60, 6, 10, 'P'},  {0, 'T', 0xF9, 34, 47, 14, 17, 'P'}, {0, 'T', 0xF9, 15, 60, 7, 10, 'P'},
    {1, 'C', 0x3A, 34, 47, 15, 17, 'P'}, {0, 'C', 0x3A, 15, 60, 8, 10, 'P'},  {1, 'B', 0x7C, 34, 47, 16, 17, 'P'},
    {0, 'B', 0x7C, 15, 60, 9, 10, 'P'},  {1, 'H', 0xAD, 34, 47, 17, 17, 'P'}, {0, 'H', 0xAD, 15, 60, 10, 10, 'P'},
    {1, 'T', 0x20, 28, 0, 12, 17, 'S'},  {0, 'T', 0xFA, 28, 0, 13, 17, 'S'},  {0, 'T', 0xF9, 28, 0, 14, 17, 'S'},
    {1, 'C', 0x3A, 28, 0, 15, 17, 'S'},  {1, 'B', 0x7C, 28, 0, 16, 17, 'S'},  {1, 'H', 0xAD, 28, 0, 17, 17, 'S'},
};

DripSlot ColourSlot(char c) {
  return c == 'H' ? DripSlot::HeadColour : c == 'B' ? DripSlot::BarColour : c == 'C' ? DripSlot::ColonColour
                                                                                     : DripSlot::TailColour;
}

TEST(DripTable, BuiltFromTheColumnSetsInTableOrder) {
  int colourChanges = 0;
  for (int i = 0; i < 42; ++i) {
    const Row& want = kExpected[i];
    const DripStroke& got = DripTable[static_cast<std::size_t>(i)];
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    EXPECT_EQ(got.colourChange, want.change);
    EXPECT_EQ(got.colourSlot, ColourSlot(want.colour));
    EXPECT_EQ(got.character, want.character);
    EXPECT_EQ(got.columnCount, want.right == 0 ? 1 : 2);
    EXPECT_EQ(got.columns[0], want.left);
    if (want.right != 0) {
      EXPECT_EQ(got.columns[1], want.right);
    }
    EXPECT_EQ(got.rowOffset, want.rowOffset);
    EXPECT_EQ(got.topRow, want.topRow);
    EXPECT_EQ(got.delaySlot, want.delay == 'P' ? DripSlot::PairDelay : DripSlot::SingleDelay);
    colourChanges += got.colourChange ? 1 : 0;
  }
  EXPECT_EQ(colourChanges, 16);
}

}  // namespace
