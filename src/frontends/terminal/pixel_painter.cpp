#include "frontends/terminal/pixel_painter.h"

#include <algorithm>
#include <numeric>

#include "host/terminal_graphics/kitty_graphics.h"
#include "host/terminal_graphics/sixel_graphics.h"
#include "host/text_render/escape_codes.h"
#include "pc/hardware.h"

namespace terminal {

namespace {

namespace escape = text_render::escape;
using terminal_graphics::CellGeometry;
using terminal_graphics::CellRect;

// The final picture is drawn in a frame without the VGA's cursor, with
// blinking characters in their shown phase: the terminal's own cursor
// stands there for the shell's prompt.
constexpr std::int64_t kFinalFrame = 8;
// One VGA frame.
constexpr std::int64_t kFrameUs = 14'268;

void MoveTo(int row, int column, std::string& out) { escape::AppendCursorTo(row + 1, column + 1, out); }

}  // namespace

PixelPainter::PixelPainter(PixelProtocol protocol, bool kittyEdits, int fallbackCellWidthPx, int fallbackCellHeightPx)
    : protocol_(protocol),
      kittyEdits_(kittyEdits),
      fallbackCellWidthPx_(fallbackCellWidthPx),
      fallbackCellHeightPx_(fallbackCellHeightPx) {}

void PixelPainter::Resized(const TerminalSize& size, bool fits) {
  valid_ = false;
  if (!fits) return;
  CellGeometry geometry;
  // A sixel picture reaching the terminal's last row scrolls the screen
  // (xterm puts the cursor on the line below it, as a VT340 does with sixel
  // scrolling on, and with it off draws nothing there): sixel keeps off it.
  const int rowsForPictures = protocol_ == PixelProtocol::kSixel ? size.rows - 1 : size.rows;
  geometry.rows = std::min(rowsForPictures, pc::kRows);
  const int cellWidthPx = size.columns > 0 ? size.widthPx / size.columns : 0;
  const int cellHeightPx = size.rows > 0 ? size.heightPx / size.rows : 0;
  if (terminal_graphics::CellSizeFits(cellWidthPx, cellHeightPx)) {
    geometry.cellWidthPx = cellWidthPx;
    geometry.cellHeightPx = cellHeightPx;
  } else {
    geometry.cellWidthPx = fallbackCellWidthPx_;
    geometry.cellHeightPx = fallbackCellHeightPx_;
  }
  geometry_ = geometry;
}

void PixelPainter::SendRegion(CellRect rect, std::string& out) {
  // Konsole (22.12) takes a sixel picture to be as tall as its six-pixel
  // bands, not its declared height, and scrolls the screen when they reach
  // the terminal's last row: a picture that ends on the last row shown ends
  // on a band's end, drawn from the rows above it too (their pixels as they
  // are wanted), or split in two.
  const int bandRows = 6 / std::gcd(geometry_.cellHeightPx, 6);
  const int bottom = rect.row + rect.rows;
  if (protocol_ == PixelProtocol::kSixel && bottom == geometry_.rows && rect.rows % bandRows != 0) {
    if (rect.rows > bandRows) {
      const int aligned = rect.rows / bandRows * bandRows;
      SendPicture({rect.column, rect.row, rect.columns, rect.rows - aligned}, out);
      rect = {rect.column, bottom - aligned, rect.columns, aligned};
    } else if (bottom >= bandRows) {
      rect = {rect.column, bottom - bandRows, rect.columns, bandRows};
    }
  }
  SendPicture(rect, out);
}

void PixelPainter::SendPicture(CellRect rect, std::string& out) {
  terminal_graphics::CopyRegion(wanted_, rect, geometry_, rgb_);
  const int widthPx = rect.columns * geometry_.cellWidthPx;
  const int heightPx = rect.rows * geometry_.cellHeightPx;
  if (protocol_ == PixelProtocol::kKitty) {
    terminal_graphics::AppendKittyEdit(rgb_, widthPx, heightPx, rect.column * geometry_.cellWidthPx,
                                       rect.row * geometry_.cellHeightPx, out);
  } else {
    MoveTo(rect.row, rect.column, out);
    terminal_graphics::AppendSixel(rgb_, widthPx, heightPx, out);
  }
}

void PixelPainter::SendWhole(std::string& out) {
  if (protocol_ == PixelProtocol::kKitty) {
    // The image itself replaced: a new picture of the same id and placement.
    out += escape::kCursorHome;
    terminal_graphics::CopyRegion(wanted_, {0, 0, pc::kColumns, geometry_.rows}, geometry_, rgb_);
    terminal_graphics::AppendKittyImage(rgb_, geometry_.WidthPx(), geometry_.HeightPx(), out);
  } else {
    SendRegion({0, 0, pc::kColumns, geometry_.rows}, out);
  }
}

bool PixelPainter::PaintFrame(const vga::ScreenState& state, std::int64_t frameNumber, bool final, std::string& out) {
  if (geometry_.cellWidthPx <= 0 || geometry_.cellHeightPx <= 0) return false;
  if (valid_ && vga::SamePicture(state, frameNumber, shownState_, shownFrame_)) return false;
  // One picture a VGA frame, as the card showed them: a fade's levels come
  // faster than its 70 Hz, and a whole picture each would fall behind the
  // intro's pace. What changed later in the frame goes at the next show,
  // which comes within about a frame (the intro never waits longer between
  // two changes); the end is drawn whatever the frame.
  if (valid_ && !final && frameNumber == shownFrame_) return false;
  vga::Rasterise(state, frameNumber, frame_);
  terminal_graphics::ScaleToCells(frame_, vga::kCellWidthPx, vga::kCellHeightPx, geometry_, wanted_);
  const std::size_t before = out.size();
  out += escape::kSyncBegin;
  const CellRect whole{0, 0, pc::kColumns, geometry_.rows};
  if (!valid_) {
    // What the terminal showed before goes: text, and pictures of other sizes.
    out += escape::kHideCursor;
    out += escape::kSgrReset;
    out += escape::kCursorHome;
    out += escape::kEraseScreen;
    if (protocol_ == PixelProtocol::kKitty) terminal_graphics::AppendKittyDelete(out);
    SendWhole(out);
  } else {
    const std::vector<CellRect> regions = terminal_graphics::ChangedRegions(shown_, wanted_, geometry_);
    // Without edits (Konsole 22.12 ignores them) any change is a whole
    // picture.
    const bool wholeOnly = protocol_ == PixelProtocol::kKitty && !kittyEdits_;
    if (!regions.empty() && (wholeOnly || (regions.size() == 1 && regions.front() == whole))) {
      SendWhole(out);
    } else {
      for (const CellRect& rect : regions) SendRegion(rect, out);
    }
    if (regions.empty()) out.resize(before);
  }
  if (out.size() > before) out += escape::kSyncEnd;
  std::swap(shown_, wanted_);
  shownState_ = state;
  shownFrame_ = frameNumber;
  valid_ = true;
  return out.size() > before;
}

bool PixelPainter::Paint(const model::Machine& machine, const ScreenChange& change, std::int64_t nowUs,
                         std::string& out) {
  // Behind by more than a frame (a terminal slow to take the pictures in):
  // frames go unpainted until the waits have caught up.
  if (valid_ && change.behindUs > kFrameUs) return false;
  return PaintFrame(vga::CaptureState(machine), vga::FrameNumberAtUs(nowUs), false, out);
}

void PixelPainter::Leave(const model::Machine& machine, std::string& out) {
  const vga::ScreenState state = vga::CaptureState(machine);
  PaintFrame(state, kFinalFrame, true, out);
  out += escape::kSgrReset;
  const int rows = geometry_.rows > 0 ? geometry_.rows : pc::kRows;
  const int cell = std::clamp(state.cursorCell, 0, rows * pc::kColumns - 1);
  MoveTo(cell / pc::kColumns, cell % pc::kColumns, out);
  out += escape::kShowCursor;
}

void PixelPainter::Suspend(std::string& out) {
  out += escape::kSgrReset;
  out += escape::kShowCursor;
  escape::AppendCsiCount(geometry_.rows > 0 ? geometry_.rows : pc::kRows, 'H', out);
  out += "\r\n";
  valid_ = false;
}

}  // namespace terminal
