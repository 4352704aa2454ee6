#include "pc/model/vga_dac.h"

namespace model {

VgaDac::VgaDac() { LoadTextModePalette(); }

void VgaDac::LoadTextModePalette() {
  entries_.fill(Rgb6{});
  for (int i = 0; i < pc::kTextModeDacEntries; ++i) entries_[static_cast<std::size_t>(i)] = TextModePaletteEntry(i);
}

void VgaDac::SetWriteIndex(std::uint8_t index) {
  writeIndex_ = index;
  writePhase_ = 0;
}

void VgaDac::SetReadIndex(std::uint8_t index) {
  readIndex_ = index;
  readPhase_ = 0;
}

int VgaDac::WriteData(std::uint8_t value) {
  pending_[writePhase_] = value & 0x3F;  // the DAC keeps six bits
  if (++writePhase_ < 3) return -1;
  writePhase_ = 0;
  const int completed = writeIndex_;
  entries_[writeIndex_] = Rgb6{pending_[0], pending_[1], pending_[2]};
  ++writeIndex_;  // wraps from 255 to 0 like the hardware
  return completed;
}

std::uint8_t VgaDac::ReadData() {
  const Rgb6& entry = entries_[readIndex_];
  const std::uint8_t component = readPhase_ == 0 ? entry.red : readPhase_ == 1 ? entry.green : entry.blue;
  if (++readPhase_ == 3) {
    readPhase_ = 0;
    ++readIndex_;
  }
  return component;
}

}  // namespace model
