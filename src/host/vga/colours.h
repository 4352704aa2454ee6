// The colours a text cell shows: its attribute's colours through the
// attribute controller's mapping into the DAC's current entries.
#pragma once

#include <array>
#include <cstdint>

#include "pc/model/vga_dac.h"

namespace vga {

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

inline Rgb8 ToRgb8(model::Rgb6 colour) {
  return Rgb8{model::ExpandComponent(colour.red), model::ExpandComponent(colour.green),
              model::ExpandComponent(colour.blue)};
}

// Text colour 0-15 (an attribute's nibble) as the DAC entries show it:
// through the attribute controller's mode-3 palette, each 6-bit component
// widened to 8 bits.
inline Rgb8 TextColourRgb(const std::array<model::Rgb6, model::VgaDac::kEntryCount>& dac, int colour) {
  return ToRgb8(dac[model::kTextColourDacIndex[static_cast<std::size_t>(colour & 0x0F)]]);
}
inline Rgb8 TextColourRgb(const model::VgaDac& dac, int colour) { return TextColourRgb(dac.Entries(), colour); }

}  // namespace vga
