// How the cursor moves after a character, shared by WriteChar and the
// teletype output of the break path.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace console_detail {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

// Every byte but these four is written as its glyph.
constexpr bool IsGlyph(std::uint8_t character) {
  return character != kBell && character != kBackspace && character != kLineFeed &&
         character != kCarriageReturn;
}

// The position after `character` at `position`: the bell sounds and stays,
// backspace steps left to the window edge, carriage return goes to the left
// column, line feed down a row (scrolling on the bottom row), and a glyph one
// column right, wrapping to the next line past the right edge.
pc::CursorPosition MoveAfter(pc::CursorPosition position, std::uint8_t character);

}  // namespace console_detail
