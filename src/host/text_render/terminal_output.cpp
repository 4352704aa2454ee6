// How the renderer says what changed: cursor motions, SGR colours, glyphs,
// runs by REP or erase, and handing the terminal back.
#include <algorithm>

#include "host/charset/cp437.h"
#include "host/text_render/escape_codes.h"
#include "host/text_render/screen_renderer.h"

namespace text_render {

using escape::AppendCsiCount;
using escape::AppendNumber;
using escape::CsiCountBytes;
using escape::CursorForwardBytes;

namespace {
constexpr int kColumns = pc::kColumns;
}  // namespace

int ScreenRenderer::GlyphBytes(std::uint8_t glyph) const { return glyphBytes_[glyph]; }

void ScreenRenderer::AppendGlyph(std::uint8_t glyph, std::string& out) const {
  charset::AppendUtf8(out, charset::kCp437ToUnicode[glyph]);
}

void ScreenRenderer::AppendColour(TermColour colour, bool background, std::string& out) const {
  switch (options_.colours) {
    case ColourMode::kTrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(static_cast<int>((colour >> 16) & 0xFF), out);
      out += ';';
      AppendNumber(static_cast<int>((colour >> 8) & 0xFF), out);
      out += ';';
      AppendNumber(static_cast<int>(colour & 0xFF), out);
      return;
    case ColourMode::kPalette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(static_cast<int>(colour), out);
      return;
    case ColourMode::kStandard16:
      if (options_.brightByBold) {
        // The Linux console: a bright foreground is bold, which 30-37 leave
        // on, and bright backgrounds show as the dark ones.
        if (background) {
          AppendNumber(static_cast<int>(40 + colour % 8), out);
        } else {
          out += colour < 8 ? "22;" : "1;";
          AppendNumber(static_cast<int>(30 + colour % 8), out);
        }
        return;
      }
      // 30-37 and 40-47, the bright ones 90-97 and 100-107.
      AppendNumber(static_cast<int>(colour < 8 ? (background ? 40 : 30) + colour : (background ? 100 : 90) + colour - 8),
                   out);
      return;
  }
}

void ScreenRenderer::SetPenTo(const Pen& pen, bool needForeground, std::string& out) {
  const bool foreground = needForeground && pen_.foreground != pen.foreground;
  const bool background = pen_.background != pen.background;
  const bool blink = needForeground && pen_.blink != pen.blink;
  if (!foreground && !background && !blink) return;
  out += escape::kCsi;
  bool first = true;
  auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (foreground) {
    separate();
    AppendColour(pen.foreground, false, out);
    pen_.foreground = pen.foreground;
  }
  if (background) {
    separate();
    AppendColour(pen.background, true, out);
    pen_.background = pen.background;
  }
  if (blink) {
    separate();
    out += pen.blink ? "5" : "25";
    pen_.blink = pen.blink;
  }
  out += 'm';
}

void ScreenRenderer::SetPen(const Cell& cell, std::string& out) { SetPenTo(cell.pen, !IsBlank(cell.glyph), out); }

void ScreenRenderer::MoveTo(int row, int column, std::string& out) {
  if (cursorKnown_ && cursorRow_ == row) {
    if (cursorColumn_ == column) return;
    if (cursorColumn_ < column) {
      // Going over cells the terminal already shows right can be cheaper
      // than a cursor motion, when the pen suits them.
      const int gap = column - cursorColumn_;
      int rewriteBytes = 0;
      for (int c = cursorColumn_; c < column && rewriteBytes <= CursorForwardBytes(gap); ++c) {
        const std::size_t index = static_cast<std::size_t>(row * kColumns + c);
        if (!shown_[index].known || !LooksSame(shown_[index], wanted_[index]) || !PenFits(wanted_[index])) {
          rewriteBytes = CursorForwardBytes(gap) + 1;
          break;
        }
        rewriteBytes += GlyphBytes(wanted_[index].glyph);
      }
      if (rewriteBytes <= CursorForwardBytes(gap)) {
        for (int c = cursorColumn_; c < column; ++c) AppendGlyph(wanted_[static_cast<std::size_t>(row * kColumns + c)].glyph, out);
      } else if (gap == 1) {
        out += escape::kCursorForward;
      } else {
        AppendCsiCount(gap, 'C', out);
      }
      cursorColumn_ = column;
      return;
    }
    if (column == 0) {
      out += '\r';
      cursorColumn_ = 0;
      return;
    }
  }
  if (cursorKnown_ && column == 0 && row == cursorRow_ + 1) {
    // Never on the last row, so the line feed never scrolls.
    out += "\r\n";
  } else if (row == 0 && column == 0) {
    out += escape::kCursorHome;
  } else {
    out += escape::kCsi;
    AppendNumber(row + 1, out);
    if (column != 0) {
      out += ';';
      AppendNumber(column + 1, out);
    }
    out += 'H';
  }
  cursorRow_ = row;
  cursorColumn_ = column;
  cursorKnown_ = true;
}

int ScreenRenderer::DrawRun(int row, int column, int count, bool lastInRow, const Cell& cell, std::string& out) {
  SetPen(cell, out);
  const int glyphBytes = GlyphBytes(cell.glyph);
  const int plainBytes = count * glyphBytes;
  // REP only after an ASCII glyph: tmux, for one, repeats nothing after a
  // UTF-8 one.
  const bool repeatable = options_.repeat && count > 1 && glyphBytes == 1;
  const int repeatBytes = repeatable ? glyphBytes + CsiCountBytes(count - 1) : plainBytes + 1;
  bool cursorMoves = true;
  if (IsBlank(cell.glyph)) {
    // Where REP is known, a blank area is a written run, no longer than an
    // erase; elsewhere it is erased in the background colour (ECH leaves the
    // cursor where it is, so it pays most at the end of a row's changes).
    const int eraseBytes = CsiCountBytes(count) + (lastInRow ? 0 : CursorForwardBytes(count));
    if (!options_.repeat && eraseBytes < plainBytes) {
      AppendCsiCount(count, 'X', out);
      if (lastInRow) {
        cursorMoves = false;
      } else if (count == 1) {
        out += escape::kCursorForward;
      } else {
        AppendCsiCount(count, 'C', out);
      }
    } else if (repeatBytes < plainBytes) {
      out += ' ';
      AppendCsiCount(count - 1, 'b', out);
    } else {
      out.append(static_cast<std::size_t>(count), ' ');
    }
  } else if (repeatBytes < plainBytes) {
    AppendGlyph(cell.glyph, out);
    AppendCsiCount(count - 1, 'b', out);
  } else {
    for (int i = 0; i < count; ++i) AppendGlyph(cell.glyph, out);
  }
  for (int c = column; c < column + count; ++c) {
    Cell& shown = shown_[static_cast<std::size_t>(row * kColumns + c)];
    shown = cell;
    shown.pen = pen_;
  }
  if (cursorMoves) cursorColumn_ = column + count;  // kColumns: past the last column
  return column + count;
}

void ScreenRenderer::LeaveCursor(const ScreenFrame& frame, std::string& out) {
  // Handed back below the screen shown, the cursor stays on its last row.
  const int cell = std::clamp(frame.cursorCell, 0, rows_ * kColumns - 1);
  MoveTo(cell / kColumns, cell % kColumns, out);
  if (!cursorVisible_ || !cursorVisibleKnown_) {
    out += escape::kShowCursor;
    cursorVisible_ = true;
    cursorVisibleKnown_ = true;
  }
}

void ScreenRenderer::Leave(const ScreenFrame& frame, std::string& out) {
  if (pen_.foreground != kTerminalDefault || pen_.background != kTerminalDefault || pen_.blink) {
    out += escape::kSgrReset;
    pen_ = Pen{};
  }
  ScreenFrame visible = frame;
  visible.cursorVisible = true;
  LeaveCursor(visible, out);
}

void ScreenRenderer::Suspend(std::string& out) {
  out += escape::kSgrReset;
  out += escape::kShowCursor;
  AppendCsiCount(rows_, 'H', out);
  out += "\r\n";
  Invalidate();
  cursorVisible_ = true;
  cursorVisibleKnown_ = false;
}

}  // namespace text_render
