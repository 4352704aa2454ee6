/*
 * Turns a screen state and a frame number into RGB pixels, and converts between microseconds and
 * frames. Drawing works out the looks, blink phase and cursor once a call, then goes line by line
 * through the cells of the row each line crosses. The overloads without a card use the VGA, and
 * whole frames go through the same line routine as partial ones. Time is kept in whole dots, so
 * rounding happens only in the last division.
 */
#include "host/vga/rasteriser.h"

#include <algorithm>

#include "host/vga/card.h"
#include "host/vga/cell_line.h"
#include "host/vga/cursor_lines.h"

namespace vga {

namespace {

constexpr std::int64_t kUsPerSecond = 1'000'000;
constexpr std::int64_t kBlinkPeriodFrames = 32;  // attribute bit 7: shown the first half
constexpr std::int64_t kCursorPeriodFrames = 16;  // cursor: on the first half

// Rounds towards minus infinity where C++ division rounds towards zero: -1 by 32 gives -1, not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Never negative for a positive b: Mod(-1, 32) is 31, so the phases run on evenly through frames
// before 0.
std::int64_t Mod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

}  // namespace

// Frame n starts at n * kDotsPerFrame / kDotClockHz seconds. Split so that
// no product overflows for any time a run can reach.
std::int64_t FrameNumberAtUs(std::int64_t us) {
  const std::int64_t seconds = FloorDiv(us, kUsPerSecond);
  // The floor keeps the rest in 0 to 999,999 even for negative times, so the plain division at the
  // end rounds down too.
  const std::int64_t restUs = us - seconds * kUsPerSecond;
  const std::int64_t dots = seconds * kDotClockHz;  // whole seconds' dots
  const std::int64_t wholeFrames = FloorDiv(dots, kDotsPerFrame);
  const std::int64_t leftDots = dots - wholeFrames * kDotsPerFrame;
  // At 1,014,000 us, one second gives 70 whole frames and 35,000 dots left; with the 14,000 us
  // rest that makes 1.07 frames more, so frame 71.
  return wholeFrames + (leftDots * kUsPerSecond + restUs * kDotClockHz) / (kDotsPerFrame * kUsPerSecond);
}

std::int64_t FrameStartUs(std::int64_t frameNumber) {
  const std::int64_t seconds = FloorDiv(frameNumber * kDotsPerFrame, kDotClockHz);
  const std::int64_t leftDots = frameNumber * kDotsPerFrame - seconds * kDotClockHz;
  // Rounded up, so that FrameNumberAtUs gives the same frame back: frame 1 starts at 14,268.06 us,
  // which becomes 14,269.
  return seconds * kUsPerSecond + (leftDots * kUsPerSecond + kDotClockHz - 1) / kDotClockHz;
}

std::int64_t LineMomentUs(std::int64_t frameNumber, int line) {
  const std::int64_t dots = frameNumber * kDotsPerFrame + line * kDotsPerLine;
  const std::int64_t seconds = FloorDiv(dots, kDotClockHz);
  return seconds * kUsPerSecond + (dots - seconds * kDotClockHz) * kUsPerSecond / kDotClockHz;
}

bool BlinkingForegroundShown(std::int64_t frameNumber) { return Mod(frameNumber, kBlinkPeriodFrames) < kBlinkPeriodFrames / 2; }

bool CursorPhaseOn(std::int64_t frameNumber) { return Mod(frameNumber, kCursorPeriodFrames) < kCursorPeriodFrames / 2; }

// False does not prove the pictures differ: a changed DAC entry that no cell shows also gives
// false.
bool SamePicture(const ScreenState& a, std::int64_t frameA, const ScreenState& b, std::int64_t frameB) {
  // The phases first: they are cheaper to compare than the 4000 cells.
  return BlinkingForegroundShown(frameA) == BlinkingForegroundShown(frameB) &&
         CursorPhaseOn(frameA) == CursorPhaseOn(frameB) && a == b;
}

// The arrays are copied, so the state stays as it was while the machine runs on.
ScreenState CaptureState(const model::Machine& machine) {
  ScreenState state;
  state.cells = machine.CellMemory();
  state.dac = machine.Dac().Entries();
  state.cursorCell = machine.HardwareCursorCell();
  state.cursorStartLine = machine.Shape().startLine;
  state.cursorEndLine = machine.Shape().endLine;
  return state;
}

namespace {

// A line of a row of cells in their looks' colours.
template <int kCellWidth>
void DrawLine(const LineContext& context, int row, int line, Rgb8* out) {
  const auto colour = [](std::uint8_t, const CellLook& look, bool foreground) {
    return foreground ? look.foreground : look.background;
  };
  for (int cell = row * pc::kColumns; cell < (row + 1) * pc::kColumns; ++cell, out += kCellWidth) {
    DrawCellLine<kCellWidth>(context, cell, line, out, colour);
  }
}

}  // namespace

void RasteriseLines(const Card& card, const ScreenState& state, std::int64_t frameNumber, int firstLine, int endLine,
                    Frame& frame) {
  // A change of size blackens the whole frame, so lines outside the requested range survive only
  // at an unchanged size.
  if (frame.widthPx != card.FrameWidthPx() || frame.heightPx != card.FrameHeightPx()) {
    frame.widthPx = card.FrameWidthPx();
    frame.heightPx = card.FrameHeightPx();
    frame.pixels.assign(static_cast<std::size_t>(frame.widthPx) * frame.heightPx, Rgb8{});
  }
  const AttributeLooks looks = card.looks(state);
  const bool blinkShown = BlinkingForegroundShown(frameNumber);
  const CursorScanLines cursor = card.cursorLines(state.cursorStartLine, state.cursorEndLine, card.cellHeightPx);
  const int cursorCell = cursor.shown && CursorPhaseOn(frameNumber) ? state.cursorCell : -1;

  // Lines outside the frame are clipped, and an empty range draws nothing.
  for (int y = std::max(firstLine, 0); y < std::min(endLine, frame.heightPx); ++y) {
    const int row = y / card.cellHeightPx;
    const int line = y % card.cellHeightPx;
    const bool cursorLine = line >= cursor.first && line <= cursor.last;
    // On lines the cursor's shape does not cover, -1 keeps it from being drawn.
    const LineContext context{card, state, looks, blinkShown, cursorLine ? cursorCell : -1, line == card.underlineLine};
    if (card.cellWidthPx == 9) {
      DrawLine<9>(context, row, line, &frame.At(0, y));
    } else {
      DrawLine<8>(context, row, line, &frame.At(0, y));
    }
  }
}

void Rasterise(const Card& card, const ScreenState& state, std::int64_t frameNumber, Frame& frame) {
  RasteriseLines(card, state, frameNumber, 0, card.FrameHeightPx(), frame);
}

void RasteriseLines(const ScreenState& state, std::int64_t frameNumber, int firstLine, int endLine, Frame& frame) {
  RasteriseLines(kVgaCard, state, frameNumber, firstLine, endLine, frame);
}

void Rasterise(const ScreenState& state, std::int64_t frameNumber, Frame& frame) {
  Rasterise(kVgaCard, state, frameNumber, frame);
}

}  // namespace vga
