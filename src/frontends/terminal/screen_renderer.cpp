#include "frontends/terminal/screen_renderer.h"

#include <algorithm>

#include "frontends/common/cell_colours.h"
#include "frontends/common/cp437.h"

namespace frontend {

namespace {

constexpr int kColumns = model::kColumns;
constexpr int kRows = model::kRows;
constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";
constexpr std::uint8_t kFullBlock = 0xDB;
constexpr int kSolidRun = 16;

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

void AppendNumber(int n, std::string& out) {
  char digits[12];
  int used = 0;
  do {
    digits[used++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (used > 0) out += digits[--used];
}

// CSI n <final>, with the count always spelled out.
void AppendCsiCount(int n, char final, std::string& out) {
  out += "\x1b[";
  AppendNumber(n, out);
  out += final;
}

int CsiCountBytes(int n) { return 3 + Digits(n); }
int CursorForwardBytes(int n) { return n == 1 ? 3 : CsiCountBytes(n); }

}  // namespace

ScreenFrame FrameOf(const model::Machine& machine) {
  return ScreenFrame{machine.CellMemory(), machine.Dac(), machine.HardwareCursorCell(), !machine.Shape().Hidden()};
}

RenderOptions RenderOptionsFor(ColourMode colours) {
  return RenderOptions{colours, colours != ColourMode::kStandard16, false};
}

namespace {
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

RenderOptions RenderOptionsFor(const TerminalEnvironment& environment) {
  RenderOptions options;
  options.colours = DetectColourMode(environment.term, environment.colorTerm);
  options.brightByBold = environment.term == "linux";
  // REP only where the terminal is known to have it: GNU screen and some
  // emulators that call themselves xterm drop the repeated cells.
  int vteVersion = 0;
  for (char c : environment.vteVersion) vteVersion = c >= '0' && c <= '9' ? vteVersion * 10 + (c - '0') : vteVersion;
  const std::string_view term = environment.term;
  const bool knownTerm = StartsWith(term, "tmux") || StartsWith(term, "foot") || StartsWith(term, "kitty") ||
                         StartsWith(term, "alacritty") || StartsWith(term, "wezterm");
  const bool xtermWithRep = StartsWith(term, "xterm") && (!environment.xtermVersion.empty() || vteVersion >= 5200);
  options.repeat = options.colours != ColourMode::kStandard16 && (knownTerm || xtermWithRep);
  return options;
}

ScreenRenderer::ScreenRenderer(RenderOptions options) : options_(options) {
  for (int code = 0; code < 256; ++code) {
    glyphBytes_[static_cast<std::size_t>(code)] =
        static_cast<std::uint8_t>(Cp437Utf8(static_cast<std::uint8_t>(code)).size());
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

int ScreenRenderer::GlyphBytes(std::uint8_t glyph) const { return glyphBytes_[glyph]; }

void ScreenRenderer::AppendGlyph(std::uint8_t glyph, std::string& out) const {
  AppendUtf8(out, kCp437ToUnicode[glyph]);
}

bool ScreenRenderer::PrepareColours(const model::VgaDac& dac) {
  std::array<TermColour, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[static_cast<std::size_t>(i)] = MapColour(options_.colours, TextColourRgb(dac, i));
  if (colours == colours_) return false;
  colours_ = colours;
  for (int attribute = 0; attribute < 256; ++attribute) {
    attributePen_[static_cast<std::size_t>(attribute)] =
        Pen{colours[static_cast<std::size_t>(attribute & 0x0F)], colours[static_cast<std::size_t>((attribute >> 4) & 0x07)],
            (attribute & 0x80) != 0};
  }
  return true;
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
  out += "\x1b[";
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
        out += "\x1b[C";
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
    out += "\x1b[H";
  } else {
    out += "\x1b[";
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
        out += "\x1b[C";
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

int ScreenRenderer::Render(const ScreenFrame& frame, std::string& out) {
  const bool coloursChanged = PrepareColours(frame.dac);
  const bool repaint = !valid_;
  // Only the rows of the changed cells, unless every cell may look different.
  int firstRow = 0, lastRow = kRows - 1;
  if (!coloursChanged && !repaint) {
    firstRow = std::clamp(frame.firstChangedCell, 0, model::kCellCount) / kColumns;
    lastRow = std::clamp(frame.lastChangedCell, -1, model::kCellCount - 1);
    lastRow = lastRow < 0 ? -1 : lastRow / kColumns;
  }
  for (int i = firstRow * kColumns; i < (lastRow + 1) * kColumns; ++i) {
    const std::size_t index = static_cast<std::size_t>(i);
    // Code 0 shows as a blank, like the space.
    const std::uint8_t glyph = frame.cells[index * 2] == 0x00 ? 0x20 : frame.cells[index * 2];
    wanted_[index] = Cell{glyph, true, attributePen_[frame.cells[index * 2 + 1]]};
  }
  body_.clear();
  if (repaint) {
    body_ += "\x1b[0m\x1b[H\x1b[2J";
    pen_ = Pen{};
    cursorRow_ = cursorColumn_ = 0;
    cursorKnown_ = true;
    for (Cell& cell : shown_) cell.known = false;
    valid_ = true;
  }
  if (!frame.cursorVisible && (cursorVisible_ || !cursorVisibleKnown_)) {
    body_ += "\x1b[?25l";
    cursorVisible_ = false;
    cursorVisibleKnown_ = true;
  }

  int sent = 0;
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::size_t rowStart = static_cast<std::size_t>(row * kColumns);
    auto changed = [&](int c) {
      const std::size_t index = rowStart + static_cast<std::size_t>(c);
      return !shown_[index].known || !LooksSame(shown_[index], wanted_[index]);
    };
    int lastChanged = kColumns - 1;
    while (lastChanged >= 0 && !changed(lastChanged)) --lastChanged;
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
  if (frame.cursorVisible) LeaveCursor(frame, body_);
  if (body_.empty()) return 0;
  // A palette level is wrapped even when it changes one cell: the terminal
  // shows each level whole.
  const bool wrap = repaint || coloursChanged || sent > 1;
  if (wrap) out += kSyncBegin;
  out += body_;
  if (wrap) out += kSyncEnd;
  return sent;
}

void ScreenRenderer::LeaveCursor(const ScreenFrame& frame, std::string& out) {
  const int cell = std::clamp(frame.cursorCell, 0, model::kCellCount - 1);
  MoveTo(cell / kColumns, cell % kColumns, out);
  if (!cursorVisible_ || !cursorVisibleKnown_) {
    out += "\x1b[?25h";
    cursorVisible_ = true;
    cursorVisibleKnown_ = true;
  }
}

void ScreenRenderer::Leave(const ScreenFrame& frame, std::string& out) {
  if (pen_.foreground != kTerminalDefault || pen_.background != kTerminalDefault || pen_.blink) {
    out += "\x1b[0m";
    pen_ = Pen{};
  }
  ScreenFrame visible = frame;
  visible.cursorVisible = true;
  LeaveCursor(visible, out);
}

void ScreenRenderer::Suspend(std::string& out) {
  out += "\x1b[0m\x1b[?25h";
  out += "\x1b[25H\r\n";
  Invalidate();
  cursorVisible_ = true;
  cursorVisibleKnown_ = false;
}

}  // namespace frontend
