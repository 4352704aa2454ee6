// Turns the modelled PC's screen into terminal output. The renderer keeps
// what the terminal shows now (glyph and colours of each of the 80x25 cells,
// the cursor, the current SGR state) and sends only what differs from the
// screen wanted, with as few bytes as it finds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/text_render/colour_mode.h"
#include "host/text_render/render_options.h"
#include "pc/hardware.h"
#include "pc/model/machine.h"
#include "pc/model/vga_dac.h"

namespace text_render {

// What the terminal is to show: the cells, the DAC they are seen through and
// the cursor.
struct ScreenFrame {
  const std::array<std::uint8_t, pc::kCellMemoryBytes>& cells;
  const model::VgaDac& dac;
  int cursorCell = 0;
  bool cursorVisible = false;
  // Bit r set: row r may hold cells other than those of the frame rendered
  // before. A hint that spares looking at the other rows (the bytes come out
  // the same).
  std::uint32_t changedRows = kAllRows;
  static constexpr std::uint32_t kAllRows = (1u << pc::kRows) - 1;
};

ScreenFrame FrameOf(const model::Machine& machine);

class ScreenRenderer {
 public:
  explicit ScreenRenderer(RenderOptions options);

  // Forgets what the terminal shows: the next Render clears the terminal and
  // paints every cell.
  void Invalidate() { valid_ = false; }

  // How many of the screen's rows the terminal shows, from the top: all 25,
  // or 24 on a terminal of 24 rows, which is not shown the lowest. A change
  // repaints.
  void ShowRows(int rows);

  // Appends the bytes that make the terminal show `frame` (nothing when it
  // shows it already). An update of more than one cell is wrapped in the
  // synchronized-update mode (CSI ?2026h ... CSI ?2026l), so the terminal
  // shows it whole. Returns the number of cells sent.
  int Render(const ScreenFrame& frame, std::string& out);

  // Appends what hands the terminal back to a shell: default colours and a
  // visible cursor where the modelled cursor stands.
  void Leave(const ScreenFrame& frame, std::string& out);

  // The same before the program is stopped (Ctrl-Z): the cursor goes below
  // the screen. The terminal is forgotten, so the next Render repaints it.
  void Suspend(std::string& out);

 private:
  struct Pen {
    TermColour foreground = kTerminalDefault;
    TermColour background = kTerminalDefault;
    bool blink = false;
  };
  struct Cell {
    std::uint8_t glyph = 0;
    bool known = false;
    Pen pen;
  };

  static bool IsBlank(std::uint8_t glyph) { return glyph == 0x20; }  // code 0 is made 0x20
  // A blank shows only its background, a steady full block only its
  // foreground: one solid colour, given in `colour`.
  static bool SolidColour(const Cell& cell, TermColour& colour);
  // Same glyph and colours (the foreground and blink of a blank show nothing).
  static bool SameGlyphAndPen(const Cell& a, const Cell& b);
  // Whether a terminal cell showing `shown` looks like `wanted`.
  static bool LooksSame(const Cell& shown, const Cell& wanted);
  // Whether `cell` would be drawn right with the current pen.
  bool PenFits(const Cell& cell) const;

  // Returns whether the colours of some text colour changed.
  bool PrepareColours(const model::VgaDac& dac);
  void MoveTo(int row, int column, std::string& out);
  void SetPen(const Cell& cell, std::string& out);
  void SetPenTo(const Pen& pen, bool needForeground, std::string& out);
  void AppendColour(TermColour colour, bool background, std::string& out) const;
  void AppendGlyph(std::uint8_t glyph, std::string& out) const;
  int GlyphBytes(std::uint8_t glyph) const;
  // Draws `count` cells as `cell` from `column` of `row` on; returns the
  // column after.
  int DrawRun(int row, int column, int count, bool lastInRow, const Cell& cell, std::string& out);
  void LeaveCursor(const ScreenFrame& frame, std::string& out);

  RenderOptions options_;
  int rows_ = pc::kRows;
  bool valid_ = false;
  std::array<Cell, pc::kCellCount> shown_{};
  std::array<Cell, pc::kCellCount> wanted_{};
  std::array<Pen, 256> attributePen_{};
  std::array<TermColour, 16> colours_{};
  Pen pen_{};
  // The terminal cursor; a column of kColumns stands past the last column
  // (after a glyph in column 80 the terminal waits to wrap).
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool cursorKnown_ = false;
  bool cursorVisible_ = true;
  bool cursorVisibleKnown_ = false;
  std::array<std::uint8_t, 256> glyphBytes_{};
  std::string body_;
};

}  // namespace text_render
