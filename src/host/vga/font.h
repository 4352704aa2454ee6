// The cards' character ROM fonts, code page 437, a byte a glyph row, top row
// first, the leftmost dot in bit 7. Drawn at build time by tools/vga_font
// from the TrueType conversions of the ROMs in Debian's fonts-pc
// (Px_IBM_VGA8, Px_IBM_EGA8, Px_IBM_CGA, Px_IBM_MDA; CC BY-SA 4.0, VileR's
// "The Ultimate Oldschool PC Font Pack"). The nine-dot cards' ninth column
// is not in the tables: the rasteriser draws it by the card's rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vga {

extern const std::array<std::uint8_t, 256 * 16> kVgaFont;  // 8x16
extern const std::array<std::uint8_t, 256 * 14> kEgaFont;  // 8x14
extern const std::array<std::uint8_t, 256 * 8> kCgaFont;   // 8x8
extern const std::array<std::uint8_t, 256 * 14> kMdaFont;  // 8x14 of the MDA's 9x14 (and the Hercules card's)

// One of the fonts above.
struct Font {
  const std::uint8_t* glyphs;
  int rowsPerGlyph;
  std::uint8_t Row(std::uint8_t character, int row) const {
    return glyphs[static_cast<std::size_t>(character * rowsPerGlyph + row)];
  }
};

}  // namespace vga
