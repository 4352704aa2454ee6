// What a character does besides its glyph (the bell, scrolling) and where
// the cursor goes after it, shared by WriteChar and the teletype output of
// the break path.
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

// Acts on `character` at `position` and returns the cursor's next position:
// the bell sounds and the cursor stays, backspace steps left to the window
// edge, carriage return goes to the left column, line feed down a row and a
// glyph one column right, wrapping to the next line past the right edge;
// the window's content scrolls up when either leaves its bottom row.
pc::CursorPosition ActOnCharacter(pc::CursorPosition position, std::uint8_t character);

}  // namespace console_detail
