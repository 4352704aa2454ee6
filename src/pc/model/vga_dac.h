// The VGA's colour table: 256 entries of three 6-bit components, reached
// through the read index, write index and data ports of pc/hardware.h.
#pragma once

#include <array>
#include <cstdint>

#include "pc/hardware.h"

namespace model {

struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

class VgaDac {
 public:
  static constexpr int kEntryCount = 256;

  VgaDac();  // loaded with the palette a VGA BIOS sets for text mode 3

  // Port access. A write to the data port fills the entry at the write index once all
  // three components have arrived; the index then advances. Returns the index
  // of the entry completed by this write, or -1.
  int WriteData(std::uint8_t value);
  void SetWriteIndex(std::uint8_t index);
  void SetReadIndex(std::uint8_t index);
  std::uint8_t ReadData();

  const Rgb6& Entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
  void SetEntry(int index, Rgb6 value) { entries_[static_cast<std::size_t>(index)] = value; }
  const std::array<Rgb6, kEntryCount>& Entries() const { return entries_; }
  void LoadTextModePalette();

 private:
  std::array<Rgb6, kEntryCount> entries_{};
  std::uint8_t writeIndex_ = 0;
  std::uint8_t readIndex_ = 0;
  int writePhase_ = 0;
  int readPhase_ = 0;
  std::uint8_t pending_[3] = {0, 0, 0};
};

// 6-bit DAC component to 8 bits, rounded: 0 -> 0, 63 -> 255.
constexpr std::uint8_t ExpandComponent(std::uint8_t component6) {
  return static_cast<std::uint8_t>((component6 * 255 + pc::kDacFullLevel / 2) / pc::kDacFullLevel);
}

// DAC entry that shows text colour 0-15 with the attribute controller's
// default palette registers and a colour-select register of 0.
constexpr std::array<std::uint8_t, 16> kTextColourDacIndex = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Entry i of the 64-colour table: bits 0-2 add two thirds of blue, green and
// red, bits 3-5 one third of each.
constexpr Rgb6 TextModePaletteEntry(int index) {
  auto component = [index](int highBit, int lowBit) {
    return static_cast<std::uint8_t>(((index >> highBit) & 1) * 42 + ((index >> lowBit) & 1) * 21);
  };
  return Rgb6{component(2, 5), component(1, 4), component(0, 3)};
}

}  // namespace model
