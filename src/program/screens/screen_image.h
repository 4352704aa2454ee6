// Whole-screen pictures as compact byte streams: bytes from 0x20 up are
// characters, bytes below are commands (colours, new line, runs, blink).
#pragma once

#include <cstdint>

// The codes of the stream. A byte from kFirstCharacter up is a character,
// stored in the current attribute at the current cell, which then moves one
// right; the bytes below it are commands.
namespace screen_code {
constexpr std::uint8_t kLastForeground = 0x0F;   // 0x00-0x0F: the foreground colour
constexpr std::uint8_t kFirstBackground = 0x10;  // 0x10-0x17: background colour 0-7
constexpr std::uint8_t kLastBackground = 0x17;
constexpr std::uint8_t kNewLine = 0x18;       // to the start of the next line
constexpr std::uint8_t kSpaceRun = 0x19;      // count - 1 follows: that many spaces
constexpr std::uint8_t kCharacterRun = 0x1A;  // count - 1 and a character follow: that many
                                              // of the character, never taken as a command
constexpr std::uint8_t kBlinkToggle = 0x1B;   // flips the attribute's blink bit
// 0x1C to 0x1F are ignored.
constexpr std::uint8_t kFirstCharacter = 0x20;
// The longest run: a count byte of 0xFF.
constexpr int kLongestRun = 256;
}  // namespace screen_code

struct ScreenImage {
  const std::uint8_t* bytes;
  std::uint16_t length;  // all bytes of the image, commands and operands alike
};

// Decodes an image onto the screen from the top-left cell, storing cells
// straight into cell memory. Cells the image does not reach keep what they
// hold; neither the cursor nor CurrentAttribute changes.
void ShowScreen(ScreenImage image);
