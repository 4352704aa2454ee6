// Video interrupt 0x10 functions with their usual register contents.
#include "pc/dos/video_bios.h"
#include "pc/pc.h"

namespace pc {

namespace {
using pc_dos::CallVideoBios;
using pc_dos::VideoRegisters;

constexpr std::uint16_t kPage0 = 0x0000;

std::uint16_t Position(CursorPosition position) {
  return static_cast<std::uint16_t>((position.row << 8) | position.column);
}
}  // namespace

VideoModeInfo GetVideoMode() {
  const VideoRegisters out = CallVideoBios({0x0F00, 0, 0, 0});
  return VideoModeInfo{static_cast<std::uint8_t>(out.ax & 0xFF), static_cast<std::uint8_t>(out.ax >> 8)};
}

void SetVideoMode(std::uint8_t mode) { CallVideoBios({mode, 0, 0, 0}); }

std::uint8_t FontRowsMinusOne() {
  const VideoRegisters out = CallVideoBios({0x1130, 0x0000, 0, 0x0000});
  return static_cast<std::uint8_t>(out.dx & 0xFF);
}

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  CallVideoBios({0x0100, 0, static_cast<std::uint16_t>((startLine << 8) | endLine), 0});
}

CursorPosition GetCursorPosition() {
  const VideoRegisters out = CallVideoBios({0x0300, kPage0, 0, 0});
  return CursorPosition{static_cast<std::uint8_t>(out.dx & 0xFF), static_cast<std::uint8_t>(out.dx >> 8)};
}

void SetCursorPosition(CursorPosition position) { CallVideoBios({0x0200, kPage0, 0, Position(position)}); }

std::uint8_t ReadAttributeAtCursor() {
  const VideoRegisters out = CallVideoBios({0x0800, kPage0, 0, 0});
  return static_cast<std::uint8_t>(out.ax >> 8);
}

void WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute) {
  CallVideoBios({static_cast<std::uint16_t>(0x0900 | character), static_cast<std::uint16_t>(kPage0 | attribute), 1, 0});
}

void ScrollUp(std::uint8_t lines, std::uint8_t attribute, CursorPosition topLeft, CursorPosition bottomRight) {
  CallVideoBios({static_cast<std::uint16_t>(0x0600 | lines), static_cast<std::uint16_t>(attribute << 8),
                 Position(topLeft), Position(bottomRight)});
}

void SoundBell() { CallVideoBios({0x0E07, kPage0, 0, 0}); }

}  // namespace pc
