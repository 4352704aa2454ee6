#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "program/screens/screen_image.h"
#include "support/modelled_pc.h"

namespace {

using test::ModelledPc;
using Bytes = std::vector<std::uint8_t>;

// What every cell holds before a case decodes: something no image writes by
// accident, so that a stray store shows.
constexpr std::uint8_t kBackgroundCharacter = 0xFA;
constexpr std::uint8_t kBackgroundAttribute = 0x5A;

struct Stored {
  int column, row;
  std::uint8_t character, attribute;
};

// `count` cells from (column, row) on, running over row ends.
std::vector<Stored> Span(int column, int row, int count, std::uint8_t character, std::uint8_t attribute) {
  std::vector<Stored> cells;
  for (int i = 0; i < count; ++i) {
    const int cell = ModelledPc::Cell(column, row) + i;
    cells.push_back(Stored{cell % 80 + 1, cell / 80 + 1, character, attribute});
  }
  return cells;
}

std::vector<Stored> Join(std::initializer_list<std::vector<Stored>> parts) {
  std::vector<Stored> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Repeat(std::uint8_t byte, int count) { return Bytes(static_cast<std::size_t>(count), byte); }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct DecodeCase {
  std::string name;
  Bytes bytes;
  int length;  // -1: all the bytes
  std::vector<Stored> cells;  // what the image leaves; later entries win
};

std::vector<DecodeCase> Cases() {
  return {
      {"length 0 writes nothing", {0x0F, 'A'}, 0, {}},
      {"worked example",
       {0x0F, 0x10, 0x19, 0x02, 0x41, 0x18, 0x1A, 0x03, 0xDB},
       -1,
       Join({Span(1, 1, 3, ' ', 0x0F), Span(4, 1, 1, 'A', 0x0F), Span(1, 2, 4, 0xDB, 0x0F)})},
      {"run count 0x00 is one cell", {0x07, 0x19, 0x00, 0x1A, 0x00, '*'}, -1,
       Join({Span(1, 1, 1, ' ', 0x07), Span(2, 1, 1, '*', 0x07)})},
      {"run count 0xFF is 256 cells", {0x07, 0x1A, 0xFF, '#', 'e'}, -1,
       Join({Span(1, 1, 256, '#', 0x07), Span(17, 4, 1, 'e', 0x07)})},
      {"the character of a run is taken raw", {0x02, 0x1A, 0x02, 0x18, 'x'}, -1,
       Join({Span(1, 1, 3, 0x18, 0x02), Span(4, 1, 1, 'x', 0x02)})},
      {"a raw run character below 0x20 of every kind", {0x02, 0x1A, 0x00, 0x19, 0x1A, 0x00, 0x0F, 0x1A, 0x00, 0x1B}, -1,
       Join({Span(1, 1, 1, 0x19, 0x02), Span(2, 1, 1, 0x0F, 0x02), Span(3, 1, 1, 0x1B, 0x02)})},
      {"a line that runs over is not clipped and a new line counts from its start",
       Cat({{0x0E}, Repeat('a', 78), {0x19, 0x04, 0x18, 'Z'}}), -1,
       Join({Span(1, 1, 78, 'a', 0x0E), Span(79, 1, 5, ' ', 0x0E), Span(1, 2, 1, 'Z', 0x0E)})},
      {"colour commands keep the other half and blink",
       {0x14, 0x0C, 'a', 0x11, 'b', 0x1B, 'c', 0x1B, 'd', 0x17, 0x1B, 0x00, 'e'}, -1,
       {{1, 1, 'a', 0x4C}, {2, 1, 'b', 0x1C}, {3, 1, 'c', 0x9C}, {4, 1, 'd', 0x1C}, {5, 1, 'e', 0xF0}}},
      {"a first character is black on black", {'Q'}, -1, {{1, 1, 'Q', 0x00}}},
      {"the attribute carries over new lines, blanks take it too", {0x1C, 0x04, 0x13, 'a', 0x18, ' ', 0x19, 0x01}, -1,
       {{1, 1, 'a', 0x34}, {1, 2, ' ', 0x34}, {2, 2, ' ', 0x34}, {3, 2, ' ', 0x34}}},
      {"bytes 0x1C-0x1F are ignored", {0x09, 'x', 0x1C, 0x1D, 0x1E, 0x1F, 'y'}, -1,
       {{1, 1, 'x', 0x09}, {2, 1, 'y', 0x09}}},
      {"a shorter length on a command boundary stops there", {0x09, 'x', 0x1A, 0x05, 'y', 'z'}, 5,
       Join({Span(1, 1, 1, 'x', 0x09), Span(2, 1, 6, 'y', 0x09)})},
      {"a space run without its count is dropped", {0x09, 'x', 0x19, 0x05}, 3, {{1, 1, 'x', 0x09}}},
      {"a character run without its count is dropped", {0x09, 'x', 0x1A, 0x05, 'y'}, 3, {{1, 1, 'x', 0x09}}},
      {"a character run without its character is dropped", {0x09, 'x', 0x1A, 0x05, 'y'}, 4, {{1, 1, 'x', 0x09}}},
      {"a run that passes the last cell stops there", Cat({{0x03}, Repeat(0x18, 24), {0x19, 0x45, 0x1A, 0xFF, '!'}}), -1,
       Join({Span(1, 25, 70, ' ', 0x03), Span(71, 25, 10, '!', 0x03)})},
      {"writes past the last cell go nowhere", Cat({{0x03}, Repeat(0x18, 25), {'a', 0x1A, 0xFF, 'b', 0x19, 0xFF}}), -1, {}},
      // 820 new lines put the line start at cell 65600, which is cell 64
      // again if the position were kept in 16 bits.
      {"a far write position never comes round to the screen", Cat({{0x03}, Repeat(0x18, 820), {'a', 0x1A, 0x10, 'b'}}),
       -1, {}},
  };
}

TEST(ShowScreen, DecodesEachCaseOntoAnUntouchedScreen) {
  for (const DecodeCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ModelledPc pc;
    pc::FillCells(0, 2000, kBackgroundCharacter, kBackgroundAttribute);
    std::array<std::uint8_t, 4000> expected{};
    for (int cell = 0; cell < 2000; ++cell) {
      expected[cell * 2] = kBackgroundCharacter;
      expected[cell * 2 + 1] = kBackgroundAttribute;
    }
    for (const Stored& s : c.cells) {
      const int cell = ModelledPc::Cell(s.column, s.row);
      expected[cell * 2] = s.character;
      expected[cell * 2 + 1] = s.attribute;
    }
    const auto length = static_cast<std::uint16_t>(c.length < 0 ? c.bytes.size() : c.length);
    // Exactly `length` bytes: the sanitizer build catches a read past them.
    std::vector<std::uint8_t> image(c.bytes.begin(), c.bytes.begin() + length);
    ShowScreen(ScreenImage{image.data(), length});

    for (int cell = 0; cell < 2000; ++cell) {
      ASSERT_EQ(pc.machine.CharacterAt(cell), expected[cell * 2])
          << "character at column " << cell % 80 + 1 << ", row " << cell / 80 + 1;
      ASSERT_EQ(pc.machine.AttributeAt(cell), expected[cell * 2 + 1])
          << "attribute at column " << cell % 80 + 1 << ", row " << cell / 80 + 1;
    }
  }
}

TEST(ShowScreen, EveryCallStartsAtTheTopLeftInBlackOnBlack) {
  ModelledPc pc;
  const std::uint8_t first[] = {0x1E, 0x18, 0x18, 0x1B, 0x0C, 0x15, 'x', 'y'};
  const std::uint8_t second[] = {'Q'};
  ShowScreen(ScreenImage{first, sizeof first});
  ShowScreen(ScreenImage{second, sizeof second});
  EXPECT_EQ(pc.CharAt(1, 1), 'Q');
  EXPECT_EQ(pc.AttrAt(1, 1), 0x00);
  EXPECT_EQ(pc.CharAt(2, 3), 'y');
  EXPECT_EQ(pc.AttrAt(2, 3), 0xDC);
}

TEST(ShowScreen, MovesNoCursorAndLeavesTheConsoleAttribute) {
  ModelledPc pc;
  PlaceCursor(7, 9);
  CurrentAttribute = 0x1E;
  const int hardwareCursor = pc.machine.HardwareCursorCell();
  const std::uint8_t image[] = {0x0F, 0x10, 'a', 0x18, 'b'};
  ShowScreen(ScreenImage{image, sizeof image});
  EXPECT_EQ(pc.CursorColumn(), 7);
  EXPECT_EQ(pc.CursorRow(), 9);
  EXPECT_EQ(pc.machine.HardwareCursorCell(), hardwareCursor);
  EXPECT_EQ(CurrentAttribute, 0x1E);
}

}  // namespace
