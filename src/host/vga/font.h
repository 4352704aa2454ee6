// The cards' character fonts, code page 437, a byte a glyph row, top row
// first, the leftmost pixel in bit 7. Made at build time by tools/vga_font:
// the VGA's 8x16 from Debian console-data's default8x16.psf.gz; the 8x14 of
// the EGA and the monochrome cards and the CGA's 8x8 from console-setup's
// Uni2-VGA14.psf.gz and Uni2-VGA8.psf.gz.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vga {

extern const std::array<std::uint8_t, 256 * 16> kFont8x16;
extern const std::array<std::uint8_t, 256 * 14> kFont8x14;
extern const std::array<std::uint8_t, 256 * 8> kFont8x8;

// One of the fonts above.
struct Font {
  const std::uint8_t* glyphs;
  int rowsPerGlyph;
  std::uint8_t Row(std::uint8_t character, int row) const {
    return glyphs[static_cast<std::size_t>(character * rowsPerGlyph + row)];
  }
};

}  // namespace vga
