// The picture of 80x25 text that a display card draws: the VGA's 720x400
// pixels of 9x16-pixel cells, the card's 8x16 font, blinking and the cursor
// at the card's frame rate, colours straight from the DAC; or the same for
// another card of vga/card.h. Platform-free: the recorder, the window and
// the browser page all draw through it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/vga/colours.h"
#include "pc/hardware.h"
#include "pc/model/machine.h"
#include "pc/model/vga_dac.h"

namespace vga {

constexpr int kCellWidthPx = 9;
constexpr int kCellHeightPx = 16;
constexpr int kFrameWidthPx = pc::kColumns * kCellWidthPx;   // 720
constexpr int kFrameHeightPx = pc::kRows * kCellHeightPx;    // 400

// 28.322 MHz dot clock, 900 dots a line, 449 lines a frame: 70.086 Hz.
// Lines 0-399 are drawn, the rest is the vertical blank.
constexpr std::int64_t kDotClockHz = 28'322'000;
constexpr std::int64_t kDotsPerLine = 900;
constexpr std::int64_t kDotsPerFrame = kDotsPerLine * 449;

// The frame the VGA is showing `us` microseconds after program start
// (frame 0 starts at 0).
std::int64_t FrameNumberAtUs(std::int64_t us);
// The first whole microsecond of frame `frameNumber`.
std::int64_t FrameStartUs(std::int64_t frameNumber);

// The last whole microsecond at or before the beam starts scan line `line`
// of frame `frameNumber`: what the program changed up to then, that line
// shows.
std::int64_t LineMomentUs(std::int64_t frameNumber, int line);

// Blink enabled, as after a mode set: characters with attribute bit 7 show
// their foreground in frames 0-15 of every 32 and only background in 16-31.
bool BlinkingForegroundShown(std::int64_t frameNumber);
// The cursor is on in frames 0-7 of every 16 and off in 8-15.
bool CursorPhaseOn(std::int64_t frameNumber);

// Everything the VGA reads to draw one frame.
struct ScreenState {
  std::array<std::uint8_t, pc::kCellMemoryBytes> cells{};  // character, attribute
  std::array<model::Rgb6, model::VgaDac::kEntryCount> dac{};
  int cursorCell = 0;              // the CRT controller's cursor location
  std::uint8_t cursorStartLine = pc::kDefaultCursorStartLine;  // as given to the video BIOS (function 1)
  std::uint8_t cursorEndLine = pc::kDefaultCursorEndLine;
  friend bool operator==(const ScreenState&, const ScreenState&) = default;
};

ScreenState CaptureState(const model::Machine& machine);

// Whether frame `frameA` of `a` and frame `frameB` of `b` are one picture
// for certain: the same state, in the same phases of blinking and of the
// cursor. Cheaper than drawing both, so a display redraws only when false.
bool SamePicture(const ScreenState& a, std::int64_t frameA, const ScreenState& b, std::int64_t frameB);

// One frame, row after row: 720x400 for the VGA.
struct Frame {
  int widthPx = kFrameWidthPx;
  int heightPx = kFrameHeightPx;
  std::vector<Rgb8> pixels = std::vector<Rgb8>(kFrameWidthPx * kFrameHeightPx);
  Rgb8& At(int x, int y) { return pixels[static_cast<std::size_t>(y * widthPx + x)]; }
  const Rgb8& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * widthPx + x)]; }
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct Card;

// Draws scan lines [firstLine, endLine) of what the VGA shows of `state`
// during frame `frameNumber`, leaving the other lines of `frame` as they
// were: a frame whose screen changed while the beam drew it is drawn a
// stretch of lines at a time, each from the state the beam found.
void RasteriseLines(const ScreenState& state, std::int64_t frameNumber, int firstLine, int endLine, Frame& frame);
// The whole frame from one state: all lines.
void Rasterise(const ScreenState& state, std::int64_t frameNumber, Frame& frame);
// The same as `card` shows it, `frame` made the card's size. Every card
// blinks and shows its cursor by the VGA's frame count.
void Rasterise(const Card& card, const ScreenState& state, std::int64_t frameNumber, Frame& frame);
// Scan lines [firstLine, endLine) of that picture, the frame's other lines
// left as they were (unless it had another card's size): the line rule of
// every card, with its own frame and cell heights.
void RasteriseLines(const Card& card, const ScreenState& state, std::int64_t frameNumber, int firstLine, int endLine,
                    Frame& frame);

}  // namespace vga
