// A program source with a variable that needs a constructor (its first
// value is read from the BIOS data area at start): linked into KORVEX.COM in
// place of src/program/console/attribute.cpp, it must make the link fail,
// as crt0.S runs no constructors.
#include <cstdint>

std::uint8_t CurrentAttribute = *reinterpret_cast<volatile std::uint8_t*>(0x449);

void SetTextColour(std::uint8_t colour) { CurrentAttribute = colour; }
