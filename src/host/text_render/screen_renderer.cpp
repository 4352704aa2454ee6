// What changed: the screen wanted against what the terminal shows, cell by
// cell and run by run; terminal_output.cpp spells it out.
#include "host/text_render/screen_renderer.h"

#include <algorithm>

#include "host/vga/colours.h"
#include "host/charset/cp437.h"
#include "host/text_render/escape_codes.h"

namespace text_render {

namespace {

constexpr int kColumns = pc::kColumns;
constexpr int kRows = pc::kRows;
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr int kSolidRun = 16;

}  // namespace

ScreenFrame FrameOf(const model::Machine& machine) {
  return ScreenFrame{machine.CellMemory(), machine.Dac(), machine.HardwareCursorCell(), !machine.Shape().Hidden()};
}

ScreenRenderer::ScreenRenderer(RenderOptions options) : options_(options) {
  for (int code = 0; code < 256; ++code) {
    glyphBytes_[static_cast<std::size_t>(code)] =
        static_cast<std::uint8_t>(charset::Cp437Utf8(static_cast<std::uint8_t>(code)).size());
  }
  body_.reserve(16384);
  colours_.fill(kTerminalDefault);  // no real colour: the first frame prepares all
}

bool ScreenRenderer::SolidColour(const Cell& cell, TermColour& colour) {
  if (IsBlank(cell.glyph)) {
    colour = cell.pen.background;
    return true;
  }
  if (cell.glyph == kFullBlock && !cell.pen.blink) {
    colour = cell.pen.foreground;
    return true;
  }
  return false;
}

bool ScreenRenderer::SameGlyphAndPen(const Cell& a, const Cell& b) {
  if (a.glyph != b.glyph || a.pen.background != b.pen.background) return false;
  if (IsBlank(a.glyph)) return true;
  return a.pen.foreground == b.pen.foreground && a.pen.blink == b.pen.blink;
}

bool ScreenRenderer::LooksSame(const Cell& shown, const Cell& wanted) {
  TermColour shownColour = 0, wantedColour = 0;
  const bool shownSolid = SolidColour(shown, shownColour);
  const bool wantedSolid = SolidColour(wanted, wantedColour);
  if (shownSolid || wantedSolid) return shownSolid && wantedSolid && shownColour == wantedColour;
  return SameGlyphAndPen(shown, wanted);
}

bool ScreenRenderer::PenFits(const Cell& cell) const {
  if (pen_.background != cell.pen.background) return false;
  if (IsBlank(cell.glyph)) return true;
  return pen_.foreground == cell.pen.foreground && pen_.blink == cell.pen.blink;
}

bool ScreenRenderer::PrepareColours(const model::VgaDac& dac) {
  std::array<TermColour, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[static_cast<std::size_t>(i)] = MapColour(options_.colours, vga::TextColourRgb(dac, i));
  if (colours == colours_) return false;
  colours_ = colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    attributePen_[static_cast<std::size_t>(attribute)] =
        Pen{colours[static_cast<std::size_t>(attribute & 0x0F)], colours[static_cast<std::size_t>((attribute >> 4) & 0x07)],
            (attribute & 0x80) != 0};
  }
  return true;
}

void ScreenRenderer::ShowRows(int rows) {
  rows = std::clamp(rows, 1, kRows);
  if (rows != rows_) Invalidate();
  rows_ = rows;
}

int ScreenRenderer::Render(const ScreenFrame& frame, std::string& out) {
  const bool coloursChanged = PrepareColours(frame.dac);
  const bool repaint = !valid_;
  // Only the rows of the changed cells, unless every cell may look different.
  const std::uint32_t rows = coloursChanged || repaint ? ScreenFrame::kAllRows : frame.changedRows;
  auto looked = [rows](int row) { return ((rows >> row) & 1u) != 0; };
  for (int row = 0; row < kRows; ++row) {
    if (!looked(row)) continue;
    for (int i = row * kColumns; i < (row + 1) * kColumns; ++i) {
      const std::size_t index = static_cast<std::size_t>(i);
      // Code 0 shows as a blank, like the space.
      const std::uint8_t glyph = frame.cells[index * 2] == 0x00 ? 0x20 : frame.cells[index * 2];
      wanted_[index] = Cell{glyph, true, attributePen_[frame.cells[index * 2 + 1]]};
    }
  }
  body_.clear();
  if (repaint) {
    body_ += escape::kSgrReset;
    body_ += escape::kCursorHome;
    body_ += escape::kEraseScreen;
    pen_ = Pen{};
    cursorRow_ = cursorColumn_ = 0;
    cursorKnown_ = true;
    for (Cell& cell : shown_) cell.known = false;
    valid_ = true;
  }
  // A cursor on a row not shown is not shown either.
  const bool cursorShown = frame.cursorVisible && frame.cursorCell / kColumns < rows_;
  if (!cursorShown && (cursorVisible_ || !cursorVisibleKnown_)) {
    body_ += escape::kHideCursor;
    cursorVisible_ = false;
    cursorVisibleKnown_ = true;
  }

  int sent = 0;
  for (int row = 0; row < rows_; ++row) {
    if (!looked(row)) continue;
    const std::size_t rowStart = static_cast<std::size_t>(row * kColumns);
    // Which cells of the row look different, found once: drawing a run
    // changes only cells before the next one looked at.
    std::array<bool, kColumns> rowChanged{};
    int lastChanged = -1;
    for (int c = 0; c < kColumns; ++c) {
      const std::size_t index = rowStart + static_cast<std::size_t>(c);
      rowChanged[static_cast<std::size_t>(c)] = !shown_[index].known || !LooksSame(shown_[index], wanted_[index]);
      if (rowChanged[static_cast<std::size_t>(c)]) lastChanged = c;
    }
    auto changed = [&rowChanged](int c) { return rowChanged[static_cast<std::size_t>(c)]; };
    int column = 0;
    while (column <= lastChanged) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      // The run of cells drawn like this one, up to its last change. A long
      // run of one solid colour (blanks in it and full blocks of it) goes as
      // blanks in that colour: it looks the same and costs a few bytes where
      // the blocks would cost three each.
      const Cell& first = wanted_[rowStart + static_cast<std::size_t>(column)];
      auto runUntil = [&](auto&& belongs) {
        int runEnd = column + 1;
        for (int end = column + 1; end <= lastChanged && belongs(wanted_[rowStart + static_cast<std::size_t>(end)]);
             ++end) {
          if (changed(end)) runEnd = end + 1;
        }
        return runEnd;
      };
      TermColour solid = 0;
      int runEnd = column + 1;
      Cell drawn = first;
      if (SolidColour(first, solid)) {
        runEnd = runUntil([&](const Cell& cell) {
          TermColour colour = 0;
          return SolidColour(cell, colour) && colour == solid;
        });
        drawn = Cell{0x20, true, Pen{pen_.foreground, solid, false}};
      }
      if (runEnd - column < kSolidRun) {
        runEnd = runUntil([&](const Cell& cell) { return SameGlyphAndPen(cell, first); });
        drawn = first;
      }
      MoveTo(row, column, body_);
      for (int c = column; c < runEnd; ++c) sent += changed(c) ? 1 : 0;
      column = DrawRun(row, column, runEnd - column, runEnd > lastChanged, drawn, body_);
    }
  }
  if (cursorShown) LeaveCursor(frame, body_);
  if (body_.empty()) return 0;
  // A palette level is wrapped even when it changes one cell: the terminal
  // shows each level whole.
  const bool wrap = repaint || coloursChanged || sent > 1;
  if (wrap) out += escape::kSyncBegin;
  out += body_;
  if (wrap) out += escape::kSyncEnd;
  return sent;
}

}  // namespace text_render
