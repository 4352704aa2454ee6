#include "program/console/console.h"
#include "program/palette/palette.h"

DacEntry SavedPalette[kPaletteEntries];

namespace {

// (component x level) div 63 in 16-bit signed arithmetic, low byte kept.
std::uint8_t Scale(std::uint8_t component, std::uint8_t level) {
  const std::int16_t product = static_cast<std::int16_t>(component * level);
  return static_cast<std::uint8_t>(product / kFullLevel);
}

}  // namespace

void SetPaletteLevel(std::uint8_t level) {
  for (int i = 0; i < kPaletteEntries; ++i) {
    const DacEntry& saved = SavedPalette[i];
    const std::uint8_t red = Scale(saved.red, level);
    const std::uint8_t green = Scale(saved.green, level);
    const std::uint8_t blue = Scale(saved.blue, level);
    WriteDacEntry(static_cast<std::uint8_t>(i), red, green, blue);
  }
}

void FadeOut(std::uint16_t ms) {
  for (int i = 0; i < kPaletteEntries; ++i) {
    DacEntry& saved = SavedPalette[i];
    ReadDacEntry(static_cast<std::uint8_t>(i), saved.red, saved.green, saved.blue);
  }
  for (int level = kFullLevel; level >= 0; --level) {
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    WaitMs(ms);
  }
}

void FadeIn(std::uint16_t ms) {
  for (int level = 0; level <= kFullLevel; ++level) {
    SetPaletteLevel(static_cast<std::uint8_t>(level));
    WaitMs(ms);
  }
}
