// The PC's text-mode hardware as every side of the seam knows it: the 80x25
// screen and where it lies in memory, the video modes, the CRT controller's
// ports and registers, the VGA's colour table, the cursor shape a mode set
// leaves, and the exit codes the intro ends with. The program, both
// platforms, the host libraries and the page's build all read them here.
#pragma once

#include <cstdint>

namespace pc {

// ---- The text screen -----------------------------------------------------------
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellCount = kColumns * kRows;     // 2000
constexpr int kCellMemoryBytes = kCellCount * 2;  // character, then attribute: 4000

// Page 0 of text video memory.
constexpr std::uint16_t kColourTextSegment = 0xB800;
constexpr std::uint16_t kMonoTextSegment = 0xB000;  // what video mode 7 displays

// ---- Video modes (video BIOS function 0x00) --------------------------------------
constexpr std::uint8_t kColourTextMode = 0x03;      // 80x25 in 16 colours
constexpr std::uint8_t kMonochromeTextMode = 0x07;  // the MDA's and the Hercules card's
// Modes 0 to 3 show characters in colour (or grey), mode 7 in monochrome;
// every other mode draws pixels.
constexpr bool IsColourTextMode(std::uint8_t mode) { return mode <= 3; }
constexpr bool IsTextMode(std::uint8_t mode) { return IsColourTextMode(mode) || mode == kMonochromeTextMode; }

// ---- The CRT controller ------------------------------------------------------------
// The index port, in the colour modes and in mode 7; the data port follows
// it and the status port lies 6 above it.
constexpr std::uint16_t kColourCrtcBase = 0x3D4;
constexpr std::uint16_t kMonoCrtcBase = 0x3B4;
constexpr std::uint16_t kCrtcDataOffset = 1;
constexpr std::uint16_t kCrtcStatusOffset = 6;
// The cursor location, high byte then low byte: a cell index.
constexpr std::uint8_t kCursorLocationHighRegister = 0x0E;
constexpr std::uint8_t kCursorLocationLowRegister = 0x0F;
// Status bit 0: the display is disabled, in a horizontal or vertical retrace.
constexpr std::uint8_t kDisplayDisabled = 0x01;

// ---- The cursor shape (video BIOS function 0x01) ----------------------------------
// Start and end line in the CGA's 8-line cell, as every mode set leaves them.
constexpr std::uint8_t kDefaultCursorStartLine = 0x06;
constexpr std::uint8_t kDefaultCursorEndLine = 0x07;
// Bit 5 of the start line switches the cursor off.
constexpr std::uint8_t kCursorOffBit = 0x20;

// ---- The VGA's colour table (DAC) ------------------------------------------------
constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
constexpr std::uint16_t kDacDataPort = 0x3C9;
// A text mode's 16 colours come from entries 0 to 63, which a mode set loads.
constexpr int kTextModeDacEntries = 64;
// Each component has six bits.
constexpr std::uint8_t kDacFullLevel = 63;

// ---- Exit codes ---------------------------------------------------------------------
// The intro ran to its end (or a frontend ended it, as a key does in loop play).
constexpr std::uint8_t kNormalExitCode = 0;
// Ctrl-Break or Ctrl-C ended it.
constexpr std::uint8_t kBreakExitCode = 255;

}  // namespace pc
