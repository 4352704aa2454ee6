// The colours a text cell shows: its attribute's colours through the
// attribute controller's mapping into the DAC's current entries.
#pragma once

#include <cstdint>

#include "pc/model/vga_dac.h"

namespace vga {

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

struct CellColours {
  Rgb8 foreground;
  Rgb8 background;
  bool blink = false;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

inline Rgb8 ToRgb8(model::Rgb6 colour) {
  return Rgb8{model::ExpandComponent(colour.red), model::ExpandComponent(colour.green),
              model::ExpandComponent(colour.blue)};
}

// Text colour 0-15 as the DAC shows it now.
inline Rgb8 TextColourRgb(const model::VgaDac& dac, int colour) {
  return ToRgb8(dac.Entry(model::kTextColourDacIndex[static_cast<std::size_t>(colour & 0x0F)]));
}

// Bit 7 blinks (the VGA's default), so the background has three bits.
inline CellColours ColoursOf(const model::VgaDac& dac, std::uint8_t attribute) {
  return CellColours{TextColourRgb(dac, attribute & 0x0F), TextColourRgb(dac, (attribute >> 4) & 0x07),
                     (attribute & 0x80) != 0};
}

}  // namespace vga
