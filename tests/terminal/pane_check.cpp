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

#include "truth/vga_documented.h"

namespace {

struct PaneCell {
  char32_t glyph = U' ';
  long foreground = -1;  // 0xRRGGBB, or -1 for the terminal's default
  long background = -1;
  bool blink = false;
};

struct Pen {
  long foreground = -1, background = -1;
  bool blink = false;
};

bool ApplySgr(const std::string& parameters, Pen& pen) {
  std::vector<int> numbers;
  std::stringstream in(parameters);
  std::string item;
  while (std::getline(in, item, ';')) numbers.push_back(item.empty() ? 0 : std::stoi(item));
  if (numbers.empty()) numbers.push_back(0);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) {
      pen = Pen{};
    } else if (n == 5) {
      pen.blink = true;
    } else if (n == 25) {
      pen.blink = false;
    } else if (n == 39) {
      pen.foreground = -1;
    } else if (n == 49) {
      pen.background = -1;
    } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
      (n == 38 ? pen.foreground : pen.background) = (numbers[i + 2] << 16) | (numbers[i + 3] << 8) | numbers[i + 4];
      i += 4;
    } else {
      std::fprintf(stderr, "pane_check: unexpected SGR %d (no 24-bit colour in the pane?)\n", n);
      return false;
    }
  }
  return true;
}

bool ParsePane(const std::string& text, std::vector<std::vector<PaneCell>>& rows) {
  Pen pen;
  rows.assign(1, {});
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B) {
      const std::size_t end = text.find('m', i);
      if (end == std::string::npos || text[i + 1] != '[' || !ApplySgr(text.substr(i + 2, end - i - 2), pen)) {
        return false;
      }
      i = end + 1;
    } else {
      const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
      char32_t code = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
      for (int k = 1; k <= more && i + static_cast<std::size_t>(k) < text.size(); ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
      }
      i += static_cast<std::size_t>(more + 1);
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
    const long wantForeground = truth::kTextColourRgb[attribute & 0x0F];
    const long wantBackground = truth::kTextColourRgb[(attribute >> 4) & 0x07];
    const bool wantBlink = (attribute & 0x80) != 0;
    const char32_t wantGlyph = truth::kCp437[glyph];
    PaneCell got;
    got.background = -2;  // a missing cell matches nothing
    if (static_cast<std::size_t>(row) < rows.size() && static_cast<std::size_t>(column) < rows[static_cast<std::size_t>(row)].size()) {
      got = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    const bool blank = wantGlyph == U' ';
    const bool same = got.glyph == wantGlyph && got.background == wantBackground &&
                      (blank || (got.foreground == wantForeground && got.blink == wantBlink));
    if (!same && ++differences <= 10) {
      std::printf("column %d row %d: pane U+%04X fg %06lx bg %06lx blink %d; screen U+%04X fg %06lx bg %06lx blink %d\n",
                  column + 1, row + 1, static_cast<unsigned>(got.glyph), got.foreground, got.background, got.blink,
                  static_cast<unsigned>(wantGlyph), wantForeground, wantBackground, wantBlink);
    }
  }
  if (differences > 0) std::printf("%d of %d cells differ\n", differences, rowsChecked * 80);
  return differences == 0 ? 0 : 1;
}
