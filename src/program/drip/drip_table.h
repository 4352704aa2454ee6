// The 42 drawing strokes of the drip animation, built from its seven column
// sets: each set is one drip figure of six elements (eraser, dot, bullet,
// colon, bar, head) that falls one row per frame from the set's top row to
// the bottom of the screen.
#pragma once

#include <array>
#include <cstdint>

enum class DripSlot : std::uint8_t { HeadColour, BarColour, ColonColour, TailColour, SingleDelay, PairDelay };

struct DripStroke {
  DripSlot colourSlot;
  std::uint8_t character;
  std::uint8_t columns[2];  // 1-based, the left one first; 0 when only one
  std::uint8_t columnCount;
  std::uint8_t rowOffset;   // the stroke's row in frame f is f + rowOffset
  std::uint8_t topRow;      // first row it may draw on; the last is row 25
  DripSlot delaySlot;
  bool colourChange;        // the text colour is set before this stroke
};

namespace drip_detail {

constexpr int kElementsPerFigure = 6;
constexpr int kStrokeCount = 42;

struct FigureElement {
  std::uint8_t character;
  DripSlot colourSlot;
};

// Top to bottom: the eraser, then what it leaves above the head.
constexpr std::array<FigureElement, kElementsPerFigure> kFigure = {{
    {0x20, DripSlot::TailColour},   // space, erases the cell the drip left
    {0xFA, DripSlot::TailColour},   // middle dot
    {0xF9, DripSlot::TailColour},   // bullet
    {0x3A, DripSlot::ColonColour},  // colon
    {0x7C, DripSlot::BarColour},    // vertical bar
    {0xAD, DripSlot::HeadColour},   // inverted exclamation mark, the head
}};

struct ColumnSet {
  std::uint8_t columns[2];
  std::uint8_t columnCount;
  std::uint8_t topRow;
  DripSlot delaySlot;
};

constexpr ColumnSet Pair(std::uint8_t left, std::uint8_t right, std::uint8_t topRow) {
  return ColumnSet{{left, right}, 2, topRow, DripSlot::PairDelay};
}
constexpr ColumnSet Single(std::uint8_t column, std::uint8_t topRow) {
  return ColumnSet{{column, 0}, 1, topRow, DripSlot::SingleDelay};
}

// Groups of one or two sets; within a group of two the sets' elements
// alternate.
struct Group {
  ColumnSet sets[2];
  int setCount;
};

constexpr std::array<Group, 4> kGroups = {{
    {{Pair(11, 64, 15), Pair(18, 57, 16)}, 2},
    {{Single(38, 17), Pair(24, 54, 10)}, 2},
    {{Pair(34, 47, 17), Pair(15, 60, 10)}, 2},
    {{Single(28, 17), {}}, 1},
}};

constexpr std::array<DripStroke, kStrokeCount> BuildDripTable() {
  std::array<DripStroke, kStrokeCount> table{};
  int next = 0;
  for (const Group& group : kGroups) {
    for (int element = 0; element < kElementsPerFigure; ++element) {
      for (int s = 0; s < group.setCount; ++s) {
        const ColumnSet& set = group.sets[s];
        const FigureElement& figure = kFigure[static_cast<std::size_t>(element)];
        DripStroke stroke{};
        stroke.colourSlot = figure.colourSlot;
        stroke.character = figure.character;
        stroke.columns[0] = set.columns[0];
        stroke.columns[1] = set.columns[1];
        stroke.columnCount = set.columnCount;
        stroke.rowOffset = static_cast<std::uint8_t>(set.topRow - (kElementsPerFigure - 1) + element);
        stroke.topRow = set.topRow;
        stroke.delaySlot = set.delaySlot;
        stroke.colourChange = next == 0 || table[static_cast<std::size_t>(next - 1)].colourSlot != stroke.colourSlot;
        table[static_cast<std::size_t>(next++)] = stroke;
      }
    }
  }
  return table;
}

}  // namespace drip_detail

constexpr std::array<DripStroke, drip_detail::kStrokeCount> DripTable = drip_detail::BuildDripTable();
