// One scan line of one text cell, as every picture of vga/ draws it: the
// character generator's dots with the cursor and the underline ORed in and
// the ninth dot's rule, each dot its look's foreground or background. The
// rasteriser writes colours with it, the indexed picture colour slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/vga/card.h"

namespace vga {

// What one scan line of a row of cells needs.
struct LineContext {
  const Card& card;
  const ScreenState& state;
  const AttributeLooks& looks;
  bool blinkShown;
  int cursorCell;  // -1: no cursor on this line
  bool underlineLine;
};

inline constexpr std::uint8_t kFirstLineGraphic = 0xC0;
inline constexpr std::uint8_t kLastLineGraphic = 0xDF;

// Writes cell `cell`'s kCellWidth dots of scan line `line` of its row to
// `out`, each `paint(attribute, look, foreground)`. The cell width is a
// constant so that the dots' loop unrolls; a ninth dot copies the eighth for
// the line-drawing characters and is background for all others.
template <int kCellWidth, typename Pixel, typename Paint>
inline void DrawCellLine(const LineContext& context, int cell, int line, Pixel* out, const Paint& paint) {
  const std::uint8_t character = context.state.cells[static_cast<std::size_t>(cell) * 2];
  const std::uint8_t attribute = context.state.cells[static_cast<std::size_t>(cell) * 2 + 1];
  const CellLook& look = context.looks[attribute];
  const bool glyphShown = !look.blink || context.blinkShown;
  // An underline runs on through the ninth dot, unbroken from cell to cell.
  const bool underlined = glyphShown && look.underline && context.underlineLine;
  unsigned dots = glyphShown ? context.card.font.Row(character, line) : 0;
  if (underlined) dots = 0xFF;
  if (cell == context.cursorCell) dots = 0xFF;
  const Pixel foreground = paint(attribute, look, true);
  const Pixel background = paint(attribute, look, false);
  for (int dot = 0; dot < 8; ++dot) out[dot] = (dots & (0x80u >> dot)) != 0 ? foreground : background;
  if constexpr (kCellWidth == 9) {
    const bool lineGraphic = character >= kFirstLineGraphic && character <= kLastLineGraphic;
    out[8] = (lineGraphic || underlined) && (dots & 1u) != 0 ? foreground : background;
  }
}

}  // namespace vga
