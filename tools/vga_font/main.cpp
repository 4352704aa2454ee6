// korvex-vga-font: draws a card's character ROM font from its TrueType
// conversion (Debian's fonts-pc) into the C++ source of a font table of 256
// glyphs in code page 437 order, eight dots a row.
//
//   korvex-vga-font FONT.ttf ROWS NAME OUTPUT.cpp SHOWN [STRAY...]
//
// The pipeline:
//   1. The fonts are square-dot outlines whose em is not the cell: the full
//      block (0xDB) is the cell, so the font is set to the size where the
//      block is exactly ROWS pixels high, one pixel a dot.
//   2. Each code's glyph, found through the font's Unicode map, must have
//      every outline point on the dot grid (so that the drawing is exact),
//      and is drawn
//      with FreeType's monochrome rasteriser without hinting or dropout
//      control: a pixel is lit when its centre, the dot's centre, lies
//      inside the outline.
//   3. Every lit pixel must lie inside the block's cell, and every code in
//      SHOWN (the list korvex-shown-characters writes) must have a glyph; a
//      code the intro never shows that the font lacks is left blank, as is
//      0x00, which the ROMs draw blank. A STRAY code (two hex digits) is a
//      known flaw of the conversion: that glyph has dots outside the cell,
//      which are dropped; it must have them, so the list stays true.
//   4. A nine-dot font (the MDA's) keeps its eight dots: the ninth column is
//      the card's rule, which the rasteriser draws, and the font's own ninth
//      column is checked against that rule.
//   5. The table is written beside OUTPUT and renamed, so OUTPUT is whole or
//      absent.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/charset/cp437.h"
#include "host/cli/command_line.h"
#include "whole_file/whole_file.h"

namespace {

constexpr int kCodes = 256;
constexpr int kTableDots = 8;
constexpr std::uint8_t kFullBlock = 0xDB;
// The nine-dot cards repeat the eighth dot into the ninth for these codes,
// the line-drawing characters, and leave the ninth blank for the others.
constexpr int kFirstLineDrawing = 0xC0;
constexpr int kLastLineDrawing = 0xDF;

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-vga-font: %s\n", message.c_str());
  return 1;
}

std::string Hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

// A glyph's lit dots, top row first, each row left to right.
using GlyphDots = std::vector<std::vector<bool>>;

// The cell, as the full block lies in FreeType's bitmap coordinates.
struct Cell {
  int left = 0;  // bitmap_left of the block
  int top = 0;   // bitmap_top of the block
  int width = 0;
  int rows = 0;
  // The dot grid in font units: the block's corner and one dot's size.
  long gridX = 0;
  long gridY = 0;
  long dotWidthUnits = 0;
  long dotHeightUnits = 0;
};

class Font {
 public:
  ~Font() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  std::string Open(const std::string& path) {
    if (FT_Init_FreeType(&library_) != 0) return "FreeType does not start";
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) return "cannot read " + path + " as a font";
    if (!FT_IS_SCALABLE(face_)) return path + ": not an outline font";
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) return path + ": the font has no Unicode map";
    return "";
  }

  // Step 1: the size where the full block is `rows` pixels high.
  std::string SizeToCell(int rows, Cell& cell) {
    const FT_UInt block = Index(charset::kCp437ToUnicode[kFullBlock]);
    if (block == 0) return "the font has no full block (0xDB) to take the cell from";
    if (FT_Load_Glyph(face_, block, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return "the full block does not load";
    FT_BBox box{};
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    const long blockHeight = box.yMax - box.yMin;
    if (blockHeight <= 0) return "the full block is empty";
    // 26.6 pixels a em, at 72 dots an inch so that points are pixels.
    const long emSize = static_cast<long>(face_->units_per_EM) * rows * 64 / blockHeight;
    if (FT_Set_Char_Size(face_, 0, emSize, 72, 72) != 0) return "the font cannot be set to the cell's size";
    GlyphDots dots;
    int left = 0;
    int top = 0;
    if (const std::string error = Draw(block, dots, left, top); !error.empty()) return error;
    const int width = dots.empty() ? 0 : static_cast<int>(dots[0].size());
    if (static_cast<int>(dots.size()) != rows) {
      return "the full block is " + std::to_string(dots.size()) + " rows high, not " + std::to_string(rows);
    }
    if (width != kTableDots && width != kTableDots + 1) return "the full block is " + std::to_string(width) + " dots wide, not 8 or 9";
    for (const auto& row : dots) {
      for (bool lit : row) {
        if (!lit) return "the full block does not fill its cell at that size: not a square-dot font";
      }
    }
    const long blockWidth = box.xMax - box.xMin;
    if (blockWidth % width != 0 || blockHeight % rows != 0) return "the full block is not a whole number of font units a dot";
    cell = Cell{left, top, width, rows, box.xMin, box.yMin, blockWidth / width, blockHeight / rows};
    return "";
  }

  // Whether every point of the glyph's outline lies on the dot grid.
  std::string CheckOnGrid(FT_UInt index, const Cell& cell) {
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return "does not load";
    const FT_Outline& outline = face_->glyph->outline;
    for (int point = 0; point < outline.n_points; ++point) {
      const FT_Vector& at = outline.points[point];
      if ((at.x - cell.gridX) % cell.dotWidthUnits != 0 || (at.y - cell.gridY) % cell.dotHeightUnits != 0) {
        return "has an outline point off the dot grid: not a square-dot font";
      }
    }
    return "";
  }

  FT_UInt Index(char32_t codePoint) const { return FT_Get_Char_Index(face_, codePoint); }

  // Step 2: the glyph's lit pixels, with its bitmap's place.
  std::string Draw(FT_UInt index, GlyphDots& dots, int& left, int& top) {
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) {
      return "glyph " + std::to_string(index) + " does not load";
    }
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return "glyph " + std::to_string(index) + " is not an outline";
    slot->outline.flags |= FT_OUTLINE_IGNORE_DROPOUTS;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return "glyph " + std::to_string(index) + " does not draw";
    const FT_Bitmap& bitmap = slot->bitmap;
    dots.assign(bitmap.rows, std::vector<bool>(bitmap.width, false));
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        dots[row][column] = ((line[column / 8] >> (7 - column % 8)) & 1) != 0;
      }
    }
    left = slot->bitmap_left;
    top = slot->bitmap_top;
    return "";
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// Step 3: the glyph placed in the cell, refused if a lit dot lies outside,
// unless the glyph is a known stray, whose outside dots are dropped.
std::string PlaceInCell(const GlyphDots& drawn, int left, int top, const Cell& cell, bool stray, GlyphDots& placed) {
  placed.assign(static_cast<std::size_t>(cell.rows), std::vector<bool>(static_cast<std::size_t>(cell.width), false));
  bool outside = false;
  for (std::size_t row = 0; row < drawn.size(); ++row) {
    for (std::size_t column = 0; column < drawn[row].size(); ++column) {
      if (!drawn[row][column]) continue;
      const int cellRow = cell.top - top + static_cast<int>(row);
      const int cellColumn = left - cell.left + static_cast<int>(column);
      if (cellRow < 0 || cellRow >= cell.rows || cellColumn < 0 || cellColumn >= cell.width) {
        outside = true;
        continue;
      }
      placed[static_cast<std::size_t>(cellRow)][static_cast<std::size_t>(cellColumn)] = true;
    }
  }
  if (outside && !stray) return "lies outside its cell";
  if (!outside && stray) return "is listed as a stray but lies inside its cell";
  return "";
}

// Step 4.
std::string CheckNinthColumn(int code, const GlyphDots& placed) {
  const bool repeats = code >= kFirstLineDrawing && code <= kLastLineDrawing;
  for (const auto& row : placed) {
    if (row[kTableDots] != (repeats && row[kTableDots - 1])) return "has a ninth column that is not the card's rule";
  }
  return "";
}

std::string ReadShown(const char* path, std::array<bool, kCodes>& shown) {
  std::ifstream in(path);
  if (!in) return std::string("cannot read ") + path;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::optional<std::int64_t> code = cli::WholeNumber(line, 0, kCodes - 1, 16);
    if (!code) return std::string(path) + ":" + std::to_string(lineNumber) + ": not a character code";
    shown[static_cast<std::size_t>(*code)] = true;
  }
  return "";
}

using Table = std::vector<std::uint8_t>;  // kCodes * rows bytes, leftmost dot in bit 7

std::string MakeTable(Font& font, const Cell& cell, const std::array<bool, kCodes>& shown,
                      const std::array<bool, kCodes>& strays, Table& table) {
  table.assign(static_cast<std::size_t>(kCodes * cell.rows), 0);
  for (int code = 1; code < kCodes; ++code) {
    const FT_UInt index = font.Index(charset::kCp437ToUnicode[static_cast<std::size_t>(code)]);
    if (index == 0) {
      if (shown[static_cast<std::size_t>(code)]) return "the font has no glyph for " + Hex(code) + ", which the intro shows";
      if (strays[static_cast<std::size_t>(code)]) return "the font has no glyph for " + Hex(code) + ", listed as a stray";
      continue;
    }
    GlyphDots drawn;
    GlyphDots placed;
    int left = 0;
    int top = 0;
    if (const std::string error = font.CheckOnGrid(index, cell); !error.empty()) return "glyph " + Hex(code) + " " + error;
    if (const std::string error = font.Draw(index, drawn, left, top); !error.empty()) return Hex(code) + ": " + error;
    if (const std::string error = PlaceInCell(drawn, left, top, cell, strays[static_cast<std::size_t>(code)], placed); !error.empty()) return "glyph " + Hex(code) + " " + error;
    if (cell.width > kTableDots) {
      if (const std::string error = CheckNinthColumn(code, placed); !error.empty()) return "glyph " + Hex(code) + " " + error;
    }
    for (int row = 0; row < cell.rows; ++row) {
      std::uint8_t byte = 0;
      for (int dot = 0; dot < kTableDots; ++dot) {
        if (placed[static_cast<std::size_t>(row)][static_cast<std::size_t>(dot)]) byte |= static_cast<std::uint8_t>(0x80 >> dot);
      }
      table[static_cast<std::size_t>(code * cell.rows + row)] = byte;
    }
  }
  return "";
}

std::string Source(const Table& table, int rows, const std::string& name, const std::string& fontName) {
  std::ostringstream out;
  out << "// Generated by korvex-vga-font from " << fontName
      << " (Debian's fonts-pc: \"The Ultimate Oldschool PC Font Pack\" by VileR,\n"
         "// https://int10h.org/oldschool-pc-fonts/, CC BY-SA 4.0). Do not edit.\n"
         "#include \"host/vga/font.h\"\n\n"
         "namespace vga {\n\n"
         "constinit const std::array<std::uint8_t, 256 * "
      << rows << "> " << name << " = {\n";
  for (int code = 0; code < kCodes; ++code) {
    out << "   ";
    for (int row = 0; row < rows; ++row) out << " " << Hex(table[static_cast<std::size_t>(code * rows + row)]) << ",";
    char comment[16];
    std::snprintf(comment, sizeof comment, "  // %02X\n", code);
    out << comment;
  }
  out << "};\n\n}  // namespace vga\n";
  return out.str();
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ParseCode(const char* text, int& code) {
  const std::optional<std::int64_t> value = cli::WholeNumber(text, 0, kCodes - 1, 16);
  if (value) code = static_cast<int>(*value);
  return value.has_value();
}

bool ParseRows(const char* text, int& rows) {
  const std::optional<std::int64_t> value = cli::WholeNumber(text, 1, 32);
  if (value) rows = static_cast<int>(*value);
  return value.has_value();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return Fail("usage: korvex-vga-font FONT.ttf ROWS NAME OUTPUT.cpp SHOWN [STRAY...]");
  const std::string fontPath = argv[1];
  int rows = 0;
  if (!ParseRows(argv[2], rows)) return Fail(std::string("not a number of rows: ") + argv[2]);
  std::array<bool, kCodes> shown{};
  if (const std::string error = ReadShown(argv[5], shown); !error.empty()) return Fail(error);
  std::array<bool, kCodes> strays{};
  for (int argument = 6; argument < argc; ++argument) {
    int code = 0;
    if (!ParseCode(argv[argument], code)) return Fail(std::string("not a character code: ") + argv[argument]);
    strays[static_cast<std::size_t>(code)] = true;
  }

  Font font;
  if (const std::string error = font.Open(fontPath); !error.empty()) return Fail(error);
  Cell cell;
  if (const std::string error = font.SizeToCell(rows, cell); !error.empty()) return Fail(fontPath + ": " + error);
  Table table;
  if (const std::string error = MakeTable(font, cell, shown, strays, table); !error.empty()) return Fail(fontPath + ": " + error);

  const std::string output = argv[4];
  if (const std::string error = whole_file::Write(output, Source(table, rows, argv[3], BaseName(fontPath)));
      !error.empty()) {
    return Fail(error);
  }
  return 0;
}
