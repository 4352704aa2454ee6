// pane_check CAPTURE BIN [ROWS]: compares a tmux pane, as `capture-pane -p
// -e -N` prints it with 24-bit colours, with a recorder BIN dump of the
// screen: the glyph and background of all 80x25 cells (of the first ROWS
// rows only, when given), and the foreground and blink of every cell that is
// not blank. What a cell should look like comes from the documented code
// page and palette, not from the renderer's tables. Prints the first
// differences; exit 0 when none, 1 when any, 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/terminal_parse.h"
#include "truth/vga_documented.h"

namespace {

using terminal_test::Colour;

struct PaneCell {
  char32_t glyph = U' ';
  Colour foreground, background;  // kind 0: the terminal's default
  bool blink = false;
};

bool ParsePane(const std::string& text, std::vector<std::vector<PaneCell>>& rows) {
  terminal_test::Pen pen;
  rows.assign(1, {});
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B) {
      terminal_test::Csi csi;
      std::string error;
      if (!terminal_test::ParseCsi(text, i, csi, error) ||
          (csi.final == 'm' && !terminal_test::ApplySgr(csi.parameters, pen, error))) {
        std::fprintf(stderr, "pane_check: %s (no 24-bit colour in the pane?)\n", error.c_str());
        return false;
      }
      if (csi.final != 'm') {
        std::fprintf(stderr, "pane_check: unexpected CSI final %c\n", csi.final);
        return false;
      }
      i = csi.end;
    } else {
      const char32_t code = terminal_test::DecodeUtf8(text, i);
      rows.back().push_back(PaneCell{code, pen.foreground, pen.background, pen.blink});
    }
  }
  return true;
}

bool ReadFile(const char* path, std::string& contents) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  contents = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pane, bin;
  const int rowsChecked = argc == 4 ? std::atoi(argv[3]) : 25;
  if ((argc != 3 && argc != 4) || !ReadFile(argv[1], pane) || !ReadFile(argv[2], bin) || bin.size() != 4000 ||
      rowsChecked < 1 || rowsChecked > 25) {
    std::fputs("usage: pane_check CAPTURE BIN [ROWS] (a readable capture, a 4000-byte BIN, ROWS 1-25)\n", stderr);
    return 2;
  }
  std::vector<std::vector<PaneCell>> rows;
  if (!ParsePane(pane, rows)) return 2;
  // Every run ends on the full text palette.
  int differences = 0;
  for (int cell = 0; cell < rowsChecked * 80; ++cell) {
    const int row = cell / 80, column = cell % 80;
    const std::uint8_t glyph = static_cast<std::uint8_t>(bin[static_cast<std::size_t>(cell) * 2]);
    const std::uint8_t attribute = static_cast<std::uint8_t>(bin[static_cast<std::size_t>(cell) * 2 + 1]);
    const Colour wantForeground = terminal_test::TrueColour(truth::kTextColourRgb[attribute & 0x0F]);
    const Colour wantBackground = terminal_test::TrueColour(truth::kTextColourRgb[(attribute >> 4) & 0x07]);
    const bool wantBlink = (attribute & 0x80) != 0;
    const char32_t wantGlyph = truth::kCp437[glyph];
    PaneCell got;
    got.background = Colour{-1, 0};  // a missing cell matches nothing
    if (static_cast<std::size_t>(row) < rows.size() && static_cast<std::size_t>(column) < rows[static_cast<std::size_t>(row)].size()) {
      got = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    const bool blank = wantGlyph == U' ';
    const bool same = got.glyph == wantGlyph && got.background == wantBackground &&
                      (blank || (got.foreground == wantForeground && got.blink == wantBlink));
    if (!same && ++differences <= 10) {
      std::printf("column %d row %d: pane U+%04X fg %06x bg %06x blink %d; screen U+%04X fg %06x bg %06x blink %d\n",
                  column + 1, row + 1, static_cast<unsigned>(got.glyph), got.foreground.value, got.background.value,
                  got.blink, static_cast<unsigned>(wantGlyph), wantForeground.value, wantBackground.value, wantBlink);
    }
  }
  if (differences > 0) std::printf("%d of %d cells differ\n", differences, rowsChecked * 80);
  return differences == 0 ? 0 : 1;
}
