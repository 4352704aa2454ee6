// korvex-vga-font and korvex-shown-characters, as the build runs them: the
// ROM fonts of Debian's fonts-pc drawn into tables, a font the build cannot
// trust stops it, and the list of shown characters holds what the drawings
// and the drips are made of.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

using test::Scratch;

constexpr const char* kPcFonts = "/usr/share/fonts/pc/";
constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

int MakeFont(const std::string& arguments) {
  return std::system((std::string(KORVEX_VGA_FONT_PATH) + " " + arguments + " 2>/dev/null").c_str());
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The generated line of one code's glyph rows, "0x.., 0x.., ...".
std::string GlyphLine(const std::string& source, int code) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "  // %02X\n", code);
  const std::size_t end = source.find(tag);
  if (end == std::string::npos) return "";
  std::size_t start = source.rfind('\n', end) + 1;
  while (source[start] == ' ') ++start;
  std::string line = source.substr(start, end - start);
  if (!line.empty() && line.back() == ',') line.pop_back();
  return line;
}

std::string Rows(const char* byte, int rows) {
  std::string line = byte;
  for (int row = 1; row < rows; ++row) line += std::string(", ") + byte;
  return line;
}

// Each ROM font drawn at the size where its full block is the cell: the
// block's every row lit, a space and 0x00 blank, the box-drawing vertical
// line (0xB3, U+2502 in the font's Unicode map) down the middle of every
// row.
TEST(FontTool, DrawsEachRomFontAtTheSizeWhereTheFullBlockIsTheCell) {
  struct Case {
    const char* file;
    int rows;
    const char* strays;
  };
  const Case cases[] = {{"Px_IBM_VGA8.ttf", 16, ""},
                        {"Px_IBM_EGA8.ttf", 14, ""},
                        {"Px_IBM_CGA.ttf", 8, ""},
                        {"Px_IBM_MDA.ttf", 14, " 59"}};
  Scratch scratch;
  std::ofstream(scratch / "shown.txt") << "41\nDB\n";
  for (const Case& font : cases) {
    const std::string output = scratch / "font.cpp";
    ASSERT_EQ(MakeFont(std::string(kPcFonts) + font.file + " " + std::to_string(font.rows) + " kTest " + output + " " +
                       (scratch / "shown.txt") + font.strays),
              0)
        << font.file;
    const std::string source = Read(output);
    EXPECT_EQ(GlyphLine(source, 0xDB), Rows("0xFF", font.rows)) << font.file;
    EXPECT_EQ(GlyphLine(source, 0x20), Rows("0x00", font.rows)) << font.file;
    EXPECT_EQ(GlyphLine(source, 0x00), Rows("0x00", font.rows)) << font.file << ": 0x00 is blank";
    EXPECT_EQ(GlyphLine(source, 0xB3), Rows("0x18", font.rows)) << font.file;
  }
}

// A font the build cannot trust stops it, with nothing half-written: one
// that is not square dots, a size that is not the font's cell, a glyph
// outside its cell (the MDA font's stray dot above its 'Y') unless it is
// named, a named stray that is none, and a list that is not codes.
TEST(FontTool, RefusesWhatWouldNotBeTheCardsFont) {
  Scratch scratch;
  std::ofstream(scratch / "shown.txt") << "41\nDB\n";
  std::ofstream(scratch / "bad.txt") << "41\nXY\n";
  const std::string shown = " " + (scratch / "shown.txt");
  const std::string out = " kTest " + (scratch / "no.cpp");
  const std::string vga = std::string(kPcFonts) + "Px_IBM_VGA8.ttf";
  const std::string mda = std::string(kPcFonts) + "Px_IBM_MDA.ttf";
  const std::string refused[] = {
      std::string(kDejaVuMono) + " 16" + out + shown,
      vga + " 14" + out + shown,
      mda + " 14" + out + shown,
      vga + " 16" + out + shown + " 59",
      vga + " 16" + out + " " + (scratch / "bad.txt"),
      vga + " 16" + out + " " + (scratch / "missing.txt"),
      vga + " sixteen" + out + shown,
      // Digits alone, as the command lines take numbers: no sign, no 0x.
      vga + " +16" + out + shown,
      vga + " 16" + out + shown + " 0x59",
      std::string(kPcFonts) + "missing.ttf 16" + out + shown,
  };
  for (const std::string& arguments : refused) {
    EXPECT_NE(MakeFont(arguments), 0) << arguments;
    EXPECT_FALSE(std::ifstream(scratch / "no.cpp").good()) << "nothing half-written: " << arguments;
    EXPECT_FALSE(std::ifstream(scratch / "no.cpp.part").good()) << arguments;
  }
}

// Px_IBM_VGA8.ttf with the Unicode map's entry for `codePoint` taken out,
// written by fontTools (Debian's python3-fonttools) to `out`.
bool FontWithoutGlyph(char32_t codePoint, const std::string& out) {
  const std::string script = "import sys\nfrom fontTools.ttLib import TTFont\nfont = TTFont(sys.argv[1])\n"
                             "for table in font['cmap'].tables: table.cmap.pop(int(sys.argv[2]), None)\n"
                             "font.save(sys.argv[3])\n";
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + kPcFonts + "Px_IBM_VGA8.ttf " +
                              std::to_string(static_cast<unsigned>(codePoint)) + " " + out;
  return std::system(command.c_str()) == 0;
}

// A font that lacks a glyph the intro shows is refused, as the build runs
// the tool, with the list the build makes; one that lacks only a glyph the
// intro never shows is drawn, that glyph blank.
TEST(FontTool, RefusesAFontLackingAGlyphTheIntroShows) {
  Scratch scratch;
  const std::string shown = scratch / "shown.txt";
  ASSERT_EQ(std::system((std::string(KORVEX_SHOWN_CHARACTERS_PATH) + " " + shown).c_str()), 0);
  ASSERT_NE(Read(shown).find("FA\n"), std::string::npos);
  ASSERT_EQ(Read(shown).find("01\n"), std::string::npos);
  struct Case {
    int code;
    char32_t codePoint;
    bool shownByTheIntro;
  };
  const Case cases[] = {{0xFA, U'\u00B7', true}, {0x01, U'\u263A', false}};
  for (const Case& c : cases) {
    const std::string font = scratch / "lacking.ttf";
    ASSERT_TRUE(FontWithoutGlyph(c.codePoint, font));
    const std::string output = scratch / "font.cpp";
    const std::string errors = scratch / "errors.txt";
    const int status = std::system((std::string(KORVEX_VGA_FONT_PATH) + " " + font + " 16 kTest " + output + " " +
                                    shown + " 2>" + errors).c_str());
    if (c.shownByTheIntro) {
      EXPECT_NE(status, 0) << std::hex << c.code;
      EXPECT_NE(Read(errors).find("the font has no glyph for 0xFA, which the intro shows"), std::string::npos)
          << Read(errors);
      EXPECT_FALSE(std::ifstream(output).good()) << "nothing half-written";
    } else {
      EXPECT_EQ(status, 0) << std::hex << c.code << ": " << Read(errors);
      EXPECT_EQ(GlyphLine(Read(output), c.code), Rows("0x00", 16));
    }
    std::remove(output.c_str());
  }
}

// The flash's full blocks, the logo's line art, the drips' space, middle
// dot, bullet, colon, bar and inverted exclamation mark, and the "^C" of a
// Ctrl-Break.
TEST(ShownCharacters, TheDrawingsTheDripsAndCtrlBreak) {
  Scratch scratch;
  ASSERT_EQ(std::system((std::string(KORVEX_SHOWN_CHARACTERS_PATH) + " " + (scratch / "shown.txt")).c_str()), 0);
  const std::string shown = Read(scratch / "shown.txt");
  for (const char* code : {"DB", "2F", "5C", "5F", "20", "FA", "F9", "3A", "7C", "AD", "5E", "43"}) {
    EXPECT_NE(shown.find(std::string(code) + "\n"), std::string::npos) << code;
  }
  EXPECT_EQ(shown.find("10\n"), std::string::npos);
}

}  // namespace
