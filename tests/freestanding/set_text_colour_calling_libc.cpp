// A program source that calls outside the PC seam (here the C library's
// toupper): linked into KORVEX.COM in place of src/program/console/attribute.cpp,
// it must make the link fail.
#include <cstdint>

extern "C" int toupper(int character);

std::uint8_t CurrentAttribute;

void SetTextColour(std::uint8_t colour) {
  CurrentAttribute = static_cast<std::uint8_t>(toupper(colour));
}
