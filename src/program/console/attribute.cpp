#include "program/console/console.h"

std::uint8_t CurrentAttribute;

void SetTextColour(std::uint8_t colour) {
  // Colours above 15 ask for blink over the low four bits' foreground.
  const std::uint8_t value = (colour & 0xF0) != 0 ? static_cast<std::uint8_t>((colour & 0x0F) | 0x80) : colour;
  CurrentAttribute = static_cast<std::uint8_t>((CurrentAttribute & 0x70) | value);
}
