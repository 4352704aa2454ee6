// The record that the DUMP.COM helper writes (its layout is described in
// helpers/dump.asm).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dos_test {

struct MachineDump {
  std::vector<std::uint8_t> video;  // 4000 bytes, character then attribute
  std::vector<std::uint8_t> dac;    // 768 bytes, entries 0-255
  int cursorColumn = 0, cursorRow = 0;  // from 0, as in the cursor record
  int shapeStart = 0, shapeEnd = 0;     // the BIOS's cursor shape bytes
  int videoMode = 0;
  int crtcCursorStart = 0, crtcCursorEnd = 0;
  int crtcCursorLocation = 0;
  bool taken = false;
  int keyboardHead = 0, keyboardTail = 0;
  std::uint32_t vector1B = 0, vector23 = 0;  // segment << 16 | offset
  std::uint32_t ticks = 0;
  std::array<std::uint16_t, 16> keyboardBuffer{};

  // The keystroke words waiting in the buffer, oldest first.
  std::vector<std::uint16_t> WaitingKeys() const;
};

// Reads a dump file; fails the test (and returns an empty dump) when the
// file is missing or has the wrong size.
MachineDump ReadDump(const std::string& path);

}  // namespace dos_test
