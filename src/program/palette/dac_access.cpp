#include "program/palette/palette.h"
#include "pc/pc.h"

namespace {
constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
constexpr std::uint16_t kDacDataPort = 0x3C9;
}  // namespace

void ReadDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  pc::OutPort(kDacReadIndexPort, index);
  red = pc::InPort(kDacDataPort);
  green = pc::InPort(kDacDataPort);
  blue = pc::InPort(kDacDataPort);
}

void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::OutPort(kDacWriteIndexPort, index);
  pc::OutPort(kDacDataPort, red);
  pc::OutPort(kDacDataPort, green);
  pc::OutPort(kDacDataPort, blue);
}
