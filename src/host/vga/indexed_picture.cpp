/*
 * Keeps a picture of colour slot numbers in step with a screen state and reports what changed. An
 * update first compares the colour table, then tests each cell against the characters, looks,
 * blink phase and cursor kept from the update before, and redraws the stale ones. What it kept is
 * replaced at the end, so each result is relative to the previous call.
 */
#include "host/vga/indexed_picture.h"

#include <algorithm>
#include <cstddef>

#include "host/vga/cell_line.h"

namespace vga {

bool PictureChange::Pixels() const {
  return std::any_of(rows.begin(), rows.end(), [](const PixelRect& rect) { return !rect.Empty(); });
}

// The card is held by reference, so it must outlive the picture.
IndexedPicture::IndexedPicture(const Card& card)
    : card_(card), slots_(static_cast<std::size_t>(card.FrameWidthPx()) * card.FrameHeightPx()) {}

PictureChange IndexedPicture::Update(const ScreenState& state, std::int64_t frameNumber) {
  PictureChange change;
  const AttributeLooks looks = card_.looks(state);
  for (int attribute = 0; attribute < 256; ++attribute) {
    const CellLook& look = looks[static_cast<std::size_t>(attribute)];
    const auto slot = [attribute](bool foreground) { return ColourSlot(static_cast<std::uint8_t>(attribute), foreground); };
    // The first update takes every entry: a black look would otherwise equal the table's initial
    // value and go unreported.
    if (!drawn_ || colours_[slot(true)] != look.foreground || colours_[slot(false)] != look.background) {
      colours_[slot(true)] = look.foreground;
      colours_[slot(false)] = look.background;
      change.colours = true;
    }
  }

  const bool blinkShown = BlinkingForegroundShown(frameNumber);
  const CursorScanLines cursorLines = card_.cursorLines(state.cursorStartLine, state.cursorEndLine, card_.cellHeightPx);
  // -1 stands for a cursor hidden by its shape or its phase, and equals no cell number.
  const int cursorCell = cursorLines.shown && CursorPhaseOn(frameNumber) ? state.cursorCell : -1;
  // A new shape matters only while the cursor shows; hiding it already changes the cell to -1.
  const bool cursorMoved = cursorCell != cursorCell_ || (cursorCell >= 0 && cursorLines != cursorLines_);
  // Whether a cell's dots can differ from those drawn: colours aside, an
  // attribute's look decides only blinking and underlining.
  const auto stale = [&](int cell) {
    if (!drawn_) return true;
    const auto at = static_cast<std::size_t>(cell) * 2;
    if (state.cells[at] != cells_[at] || state.cells[at + 1] != cells_[at + 1]) return true;
    const CellLook& look = looks[state.cells[at + 1]];
    const CellLook& before = looks_[state.cells[at + 1]];
    if (look.blink != before.blink || look.underline != before.underline) return true;
    if (look.blink && blinkShown != blinkShown_) return true;
    // The cell the cursor left is redrawn to erase it, the cell it reached to draw it.
    return cursorMoved && (cell == cursorCell || cell == cursorCell_);
  };

  const int width = WidthPx();
  // The slot depends on the attribute alone, so drawn dots stay valid when only a look's colours
  // change.
  const auto slot = [](std::uint8_t attribute, const CellLook&, bool foreground) { return ColourSlot(attribute, foreground); };
  std::array<std::uint16_t, 9> dots{};
  for (int cell = 0; cell < pc::kColumns * pc::kRows; ++cell) {
    if (!stale(cell)) continue;
    const int x = (cell % pc::kColumns) * card_.cellWidthPx;
    const int rowTop = (cell / pc::kColumns) * card_.cellHeightPx;
    PixelRect& rect = change.rows[static_cast<std::size_t>(cell / pc::kColumns)];
    for (int line = 0; line < card_.cellHeightPx; ++line) {
      const bool cursorLine = line >= cursorLines.first && line <= cursorLines.last;
      const LineContext context{card_, state, looks, blinkShown, cursorLine ? cursorCell : -1,
                                line == card_.underlineLine};
      if (card_.cellWidthPx == 9) {
        DrawCellLine<9>(context, cell, line, dots.data(), slot);
      } else {
        DrawCellLine<8>(context, cell, line, dots.data(), slot);
      }
      std::uint16_t* out = slots_.data() + static_cast<std::ptrdiff_t>(rowTop + line) * width + x;
      for (int dot = 0; dot < card_.cellWidthPx; ++dot) {
        // Equal dots stay out of the rectangle, except at first, when slot 0 would match the
        // zeroed picture.
        if (out[dot] == dots[static_cast<std::size_t>(dot)] && drawn_) continue;
        out[dot] = dots[static_cast<std::size_t>(dot)];
        // An empty rectangle is set to this dot first, since the minimum with its initial 0 would
        // stretch it to the picture's corner.
        if (rect.Empty()) rect = PixelRect{x + dot, rowTop + line, x + dot + 1, rowTop + line + 1};
        rect.left = std::min(rect.left, x + dot);
        rect.right = std::max(rect.right, x + dot + 1);
        rect.top = std::min(rect.top, rowTop + line);
        rect.bottom = std::max(rect.bottom, rowTop + line + 1);
      }
    }
  }
  // Saved only after the loop, because stale() and the dot comparison read the previous update's
  // values.
  drawn_ = true;
  cells_ = state.cells;
  looks_ = looks;
  blinkShown_ = blinkShown;
  cursorCell_ = cursorCell;
  cursorLines_ = cursorLines;
  return change;
}

}  // namespace vga
