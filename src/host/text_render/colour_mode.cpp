#include "host/text_render/colour_mode.h"

#include <array>
#include <cstdlib>

namespace text_render {

namespace {

int DistanceSquared(Rgb8 a, int red, int green, int blue) {
  const int dr = a.red - red, dg = a.green - green, db = a.blue - blue;
  // Weighted towards green, where the eye tells levels apart best.
  return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The standard colours as the PC shows them, in ANSI order: ANSI's colour
// bit 0 is red and bit 2 blue, the PC's RGBI the other way round.
constexpr std::array<Rgb8, 16> kStandard16 = [] {
  std::array<Rgb8, 16> colours{};
  for (int ansi = 0; ansi < 16; ++ansi) {
    const int rgbi = (ansi & 0x0A) | ((ansi & 0x01) << 2) | ((ansi & 0x04) >> 2);
    colours[static_cast<std::size_t>(ansi)] = vga::RgbiColour(rgbi);
  }
  return colours;
}();

}  // namespace

int Nearest256(Rgb8 colour) {
  auto nearestLevel = [](int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - value) <
          std::abs(kCubeLevels[static_cast<std::size_t>(best)] - value)) {
        best = i;
      }
    }
    return best;
  };
  const int r = nearestLevel(colour.red), g = nearestLevel(colour.green), b = nearestLevel(colour.blue);
  int bestIndex = 16 + 36 * r + 6 * g + b;
  int bestDistance = DistanceSquared(colour, kCubeLevels[static_cast<std::size_t>(r)],
                                     kCubeLevels[static_cast<std::size_t>(g)], kCubeLevels[static_cast<std::size_t>(b)]);
  for (int grey = 0; grey < 24; ++grey) {
    const int level = 8 + 10 * grey;
    const int distance = DistanceSquared(colour, level, level, level);
    if (distance < bestDistance) {
      bestDistance = distance;
      bestIndex = 232 + grey;
    }
  }
  return bestIndex;
}

int Nearest16(Rgb8 colour) {
  int best = 0;
  int bestDistance = DistanceSquared(colour, 0, 0, 0);
  for (int i = 1; i < 16; ++i) {
    const Rgb8 c = kStandard16[static_cast<std::size_t>(i)];
    const int distance = DistanceSquared(colour, c.red, c.green, c.blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

TermColour MapColour(ColourMode mode, Rgb8 colour) {
  switch (mode) {
    case ColourMode::kTrueColour:
      return (TermColour{colour.red} << 16) | (TermColour{colour.green} << 8) | colour.blue;
    case ColourMode::kPalette256:
      return static_cast<TermColour>(Nearest256(colour));
    case ColourMode::kStandard16:
      break;
  }
  return static_cast<TermColour>(Nearest16(colour));
}

}  // namespace text_render
