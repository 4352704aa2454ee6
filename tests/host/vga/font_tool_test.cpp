// korvex-vga-font and korvex-shown-characters, as the build runs them: a
// font that lacks a character the intro shows stops the build, and the list
// of shown characters holds what the drawings and the drips are made of.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

using test::Scratch;

constexpr const char* kFont8x14 = "/usr/share/consolefonts/Uni2-VGA14.psf.gz";
constexpr const char* kFont8x16 = "/usr/share/consolefonts/default8x16.psf.gz";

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

TEST(FontTool, FindsGlyphsByUnicodeAndRefusesAFontWithoutAShownCharacter) {
  Scratch scratch;
  std::ofstream(scratch / "fine.txt") << "41\nDB\n";
  std::ofstream(scratch / "arrow.txt") << "41\n10\n";  // the right-pointing triangle, which the font lacks
  ASSERT_EQ(MakeFont(std::string(kFont8x14) + " 14 kTest " + (scratch / "font.cpp") + " " + (scratch / "fine.txt")), 0);
  const std::string source = Read(scratch / "font.cpp");
  std::string fullBlock = "0xFF";
  for (int row = 1; row < 14; ++row) fullBlock += ", 0xFF";
  EXPECT_EQ(GlyphLine(source, 0xDB), fullBlock);
  std::string blank = "0x00";
  for (int row = 1; row < 14; ++row) blank += ", 0x00";
  EXPECT_EQ(GlyphLine(source, 0x10), blank);
  EXPECT_NE(GlyphLine(source, 0x41), blank);

  EXPECT_NE(MakeFont(std::string(kFont8x14) + " 14 kTest " + (scratch / "no.cpp") + " " + (scratch / "arrow.txt")), 0);
  EXPECT_FALSE(std::ifstream(scratch / "no.cpp").good()) << "nothing half-written";
  // Without a list the font must be in code page 437 order, as the 8x16 is.
  EXPECT_NE(MakeFont(std::string(kFont8x14) + " 14 kTest " + (scratch / "no.cpp")), 0);
  EXPECT_EQ(MakeFont(std::string(kFont8x16) + " 16 kTest " + (scratch / "vga.cpp")), 0);
  EXPECT_NE(MakeFont(std::string(kFont8x16) + " 14 kTest " + (scratch / "no.cpp")), 0) << "rows checked";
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
