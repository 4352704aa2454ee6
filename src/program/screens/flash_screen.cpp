#include <array>
#include <cstdint>

#include "pc/hardware.h"
#include "program/screens/screens.h"

namespace {

using namespace screen_code;

constexpr std::uint8_t kWhite = 0x0F;
constexpr std::uint8_t kBlack = 0x00;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr int kTrailingNewLines = 75;
constexpr std::size_t kLength = 2 + pc::kRows * 4 + kTrailingNewLines;  // 177 bytes

constexpr std::array<std::uint8_t, kLength> BuildFlashScreen() {
  std::array<std::uint8_t, kLength> bytes{};
  std::size_t next = 0;
  bytes[next++] = kWhite;
  bytes[next++] = kFirstBackground + kBlack;
  for (int row = 0; row < pc::kRows; ++row) {
    bytes[next++] = kCharacterRun;
    bytes[next++] = pc::kColumns - 1;  // a whole row
    bytes[next++] = kFullBlock;
    bytes[next++] = kNewLine;
  }
  while (next < kLength) bytes[next++] = kNewLine;
  return bytes;
}

constexpr std::array<std::uint8_t, kLength> kFlashScreenBytes = BuildFlashScreen();

}  // namespace

const ScreenImage FlashScreen{kFlashScreenBytes.data(), static_cast<std::uint16_t>(kFlashScreenBytes.size())};
