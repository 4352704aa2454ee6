#include <array>
#include <cstdint>

#include "program/screens/screens.h"

namespace {

constexpr int kRows = 25;
constexpr int kTrailingNewLines = 75;
constexpr std::size_t kLength = 2 + kRows * 4 + kTrailingNewLines;  // 177 bytes

constexpr std::array<std::uint8_t, kLength> BuildFlashScreen() {
  std::array<std::uint8_t, kLength> bytes{};
  std::size_t next = 0;
  bytes[next++] = 0x0F;  // white
  bytes[next++] = 0x10;  // on black
  for (int row = 0; row < kRows; ++row) {
    bytes[next++] = 0x1A;  // a run of
    bytes[next++] = 0x4F;  // 80
    bytes[next++] = 0xDB;  // full blocks
    bytes[next++] = 0x18;  // new line
  }
  while (next < kLength) bytes[next++] = 0x18;
  return bytes;
}

constexpr std::array<std::uint8_t, kLength> kFlashScreenBytes = BuildFlashScreen();

}  // namespace

const ScreenImage FlashScreen{kFlashScreenBytes.data(), static_cast<std::uint16_t>(kFlashScreenBytes.size())};
