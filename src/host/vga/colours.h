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

// The monitors' two levels of a primary, in 8 bits.
constexpr std::uint8_t kTwoThirds = 0xAA;
constexpr std::uint8_t kOneThird = 0x55;

// The colour the IBM colour monitor shows for RGBI colour 0-15 (the
// attribute's order: bit 0 blue, 1 green, 2 red, 3 intensity): each of R, G
// and B at two thirds, a third added to all three for I, and the green of
// dark yellow (colour 6) halved so that it shows as brown. The VGA's text
// palette shows the same 16 colours.
constexpr Rgb8 RgbiColour(int colour) {
  const auto level = [colour](int bit) {
    return static_cast<std::uint8_t>(((colour >> bit) & 1) * kTwoThirds + ((colour >> 3) & 1) * kOneThird);
  };
  Rgb8 rgb{level(2), level(1), level(0)};
  if ((colour & 0x0F) == 6) rgb.green = kOneThird;
  return rgb;
}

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
