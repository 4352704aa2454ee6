// The VGA's 8x16 character font, code page 437: 16 bytes a glyph, top row
// first, the leftmost pixel in bit 7. Generated at build time from Debian
// console-data's default8x16.psf.gz by tools/vga_font.
#pragma once

#include <array>
#include <cstdint>

namespace vga {

constexpr int kFontRowsPerGlyph = 16;
constexpr int kFontBytes = 256 * kFontRowsPerGlyph;

extern const std::array<std::uint8_t, kFontBytes> kFont8x16;

inline std::uint8_t GlyphRow(std::uint8_t character, int row) {
  return kFont8x16[static_cast<std::size_t>(character * kFontRowsPerGlyph + row)];
}

}  // namespace vga
