#include "program/palette/palette.h"
#include "pc/pc.h"

void ReadDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  pc::OutPort(pc::kDacReadIndexPort, index);
  red = pc::InPort(pc::kDacDataPort);
  green = pc::InPort(pc::kDacDataPort);
  blue = pc::InPort(pc::kDacDataPort);
}

void WriteDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  pc::OutPort(pc::kDacWriteIndexPort, index);
  pc::OutPort(pc::kDacDataPort, red);
  pc::OutPort(pc::kDacDataPort, green);
  pc::OutPort(pc::kDacDataPort, blue);
}
