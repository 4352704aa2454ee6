#include "program/screens/screen_image.h"

#include "pc/pc.h"

namespace {

using namespace screen_code;
using pc::kCellCount;

// Fills `count` cells from `position`, dropping what lies past the screen.
// Positions are kept as 32-bit numbers so that no run can wrap them back
// onto the screen.
void Fill(std::uint32_t position, std::uint32_t count, std::uint8_t character, std::uint8_t attribute) {
  if (position >= kCellCount) return;
  if (count > kCellCount - position) count = kCellCount - position;
  pc::FillCells(static_cast<std::uint16_t>(position), static_cast<std::uint16_t>(count), character, attribute);
}

}  // namespace

void ShowScreen(ScreenImage image) {
  std::uint8_t attribute = 0x00;
  std::uint32_t lineStart = 0;
  std::uint32_t position = 0;
  std::uint16_t next = 0;
  const std::uint16_t length = image.length;

  while (next < length) {
    const std::uint8_t code = image.bytes[next++];
    if (code >= kFirstCharacter) {
      if (position < kCellCount) pc::StoreCell(static_cast<std::uint16_t>(position), code, attribute);
      ++position;
    } else if (code <= kLastForeground) {
      attribute = static_cast<std::uint8_t>((attribute & 0xF0) | code);
    } else if (code <= kLastBackground) {
      attribute = static_cast<std::uint8_t>((attribute & 0x8F) | ((code - kFirstBackground) << 4));
    } else if (code == kNewLine) {
      lineStart += pc::kColumns;
      position = lineStart;
    } else if (code == kSpaceRun) {
      if (length - next < 1) break;  // the count lies past the image: dropped
      const std::uint32_t count = image.bytes[next++] + 1u;
      Fill(position, count, 0x20, attribute);
      position += count;
    } else if (code == kCharacterRun) {
      if (length - next < 2) break;  // count or character past the image: dropped
      const std::uint32_t count = image.bytes[next++] + 1u;
      const std::uint8_t character = image.bytes[next++];  // raw, never a command
      Fill(position, count, character, attribute);
      position += count;
    } else if (code == kBlinkToggle) {
      attribute ^= 0x80;
    }
  }
}
