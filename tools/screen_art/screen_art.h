// Screen art: a screen drawn as text, turned into the byte stream that
// ShowScreen decodes.
//
// A screen art file holds, in this order:
//
//   name NAME              the ScreenImage the generated source defines
//   first-row N            the screen row of the first picture row (1-25)
//   new-lines-after N      new line codes after the last picture row
//   length N               optional: the stored length to reach exactly
//   colour L 0xAA          a colour letter L for the attribute byte 0xAA
//                          (as many lines as needed, no blink bit)
//   picture                then one line per screen row, the row's 80
//                          cells between two '|' marks
//   colours                then as many lines, framed the same way, each
//                          cell a colour letter or a blank
//
// Lines starting with '#' are comments; empty lines are skipped. Picture
// cells are printable ASCII or one of the block characters in UTF-8
// (█ ▄ ▀ ▌ ▐ ░ ▒ ▓ ■), which become their code page 437 codes.
//
// A colour letter gives its cell that attribute; a blank in the colour map
// keeps the attribute of the cell before it (the very first cell needs a
// letter). Blanks of the picture must end up on a black background. Each
// row is written from column 1 up to its last non-blank picture cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace screen_art {

struct Cell {
  std::uint8_t character;
  std::uint8_t attribute;
};

struct Screen {
  std::string name;
  int firstRow = 0;
  int newLinesAfter = 0;
  std::optional<int> length;
  // One entry per picture row; each row holds its cells from column 1 up to
  // the last non-blank one.
  std::vector<std::vector<Cell>> rows;
};

// Reads a screen art file's text. On a fault returns nothing and sets
// `error` to one line: "LINE: what is wrong".
std::optional<Screen> ParseScreen(const std::string& text, std::string& error);

// The image bytes. Blanks go into space runs where that is shorter; when the
// screen asks for a length, the shortest space runs are written out as
// literal spaces until the image has exactly that length. On a fault (the
// length cannot be reached) returns nothing and sets `error`.
std::optional<std::vector<std::uint8_t>> EncodeScreen(const Screen& screen, std::string& error);

// A C++ source that defines the screen's ScreenImage over these bytes.
std::string GenerateSource(const Screen& screen, const std::vector<std::uint8_t>& bytes,
                           const std::string& artFileName);

}  // namespace screen_art
