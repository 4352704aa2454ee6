// Whole-screen pictures as compact byte streams: bytes from 0x20 up are
// characters, bytes below are commands (colours, new line, runs, blink).
#pragma once

#include <cstdint>

struct ScreenImage {
  const std::uint8_t* bytes;
  std::uint16_t length;  // all bytes of the image, commands and operands alike
};

// Decodes an image onto the screen from the top-left cell, storing cells
// straight into cell memory. Cells the image does not reach keep what they
// hold; neither the cursor nor CurrentAttribute changes.
void ShowScreen(ScreenImage image);
