#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "program/console/console.h"
#include "program/screens/screens.h"
#include "support/modelled_pc.h"

namespace {

using test::ModelledPc;

// ---- The stored form -----------------------------------------------------

struct StoredForm {
  bool endsOnCommandBoundary = true;
  std::vector<std::string> faults;  // commands the screens must not use, writes past a row end
  int newLines = 0;
  int newLinesAtStart = 0;  // before the first cell written
  int newLinesAtEnd = 0;    // after the last cell written
};

// Walks an image command by command, keeping the write position as the
// decoder does, and notes every write that leaves its row or the screen.
StoredForm ReadStoredForm(ScreenImage image) {
  StoredForm form;
  long lineStart = 0, position = 0;
  bool written = false;
  auto write = [&](long count, int at) {
    if (position < lineStart || position + count > lineStart + 80 || position + count > 2000) {
      form.faults.push_back("byte " + std::to_string(at) + " writes past the end of its row");
    }
    position += count;
    if (!written) form.newLinesAtStart = form.newLines;
    written = true;
    form.newLinesAtEnd = 0;
  };
  for (int next = 0; next < image.length;) {
    const int at = next;
    const std::uint8_t code = image.bytes[next++];
    if (code >= 0x20) {
      write(1, at);
    } else if (code == 0x18) {
      ++form.newLines;
      ++form.newLinesAtEnd;
      lineStart += 80;
      position = lineStart;
    } else if (code == 0x19 || code == 0x1A) {
      const int operands = code == 0x19 ? 1 : 2;
      if (next + operands > image.length) {
        form.endsOnCommandBoundary = false;
        break;
      }
      write(image.bytes[next] + 1L, at);
      next += operands;
    } else if (code >= 0x1B) {
      form.faults.push_back("byte " + std::to_string(at) + " is command " + std::to_string(code));
    }
  }
  return form;
}

struct ScreenCase {
  const char* name;
  const ScreenImage* image;
  int length;
  std::uint8_t foreground, background;
  int newLines, newLinesAtStart, newLinesAtEnd;
  std::map<int, int> lastColumn;  // by row; rows not listed are not touched
};

std::vector<ScreenCase> Screens() {
  std::map<int, int> flash;
  for (int row = 1; row <= 25; ++row) flash[row] = 80;
  return {
      {"flash", &FlashScreen, 177, 0x0F, 0x10, 100, 0, 76, flash},
      {"logo", &LogoScreen, 716, 0x0F, 0x10, 100, 2, 84,
       {{3, 68}, {4, 68}, {5, 67}, {6, 68}, {7, 69}, {8, 70}, {9, 69}, {10, 68},
        {11, 50}, {12, 51}, {13, 51}, {14, 51}, {15, 52}, {16, 52}, {17, 51}}},
      {"credits", &CreditsScreen, 494, 0x04, 0x10, 23, 2, 17, {{3, 76}, {4, 77}, {5, 76}, {6, 77}, {7, 77}}},
  };
}

TEST(BuiltInScreens, StoredFormEndsOnACommandBoundaryAndKeepsToItsRows) {
  for (const ScreenCase& c : Screens()) {
    SCOPED_TRACE(c.name);
    const ScreenImage image = *c.image;
    EXPECT_EQ(image.length, c.length);
    ASSERT_GE(image.length, 2);
    EXPECT_EQ(image.bytes[0], c.foreground);
    EXPECT_EQ(image.bytes[1], c.background);
    const StoredForm form = ReadStoredForm(image);
    EXPECT_TRUE(form.endsOnCommandBoundary);
    EXPECT_EQ(form.faults, std::vector<std::string>{});
    EXPECT_EQ(form.newLines, c.newLines);
    EXPECT_EQ(form.newLinesAtStart, c.newLinesAtStart);
    EXPECT_EQ(form.newLinesAtEnd, c.newLinesAtEnd);
  }
}

// ---- The decoded screens ---------------------------------------------------

// A cleared modelled screen with one built-in screen shown on it, and the
// cells that the screen stored.
struct Shown {
  explicit Shown(const ScreenImage& image) {
    ClearScreen();
    pc.machine.AddObserver(&log);
    ShowScreen(image);
  }
  std::uint8_t Char(int column, int row) const { return pc.CharAt(column, row); }
  std::uint8_t Attr(int column, int row) const { return pc.AttrAt(column, row); }
  bool Blank(int column, int row) const { return Char(column, row) == ' '; }
  std::string Text(int column, int row, int count) const { return pc.RowText(row).substr(column - 1, count); }

  ModelledPc pc;
  test::CellLog log;
};

TEST(BuiltInScreens, EachRowIsWrittenFromColumnOneToItsLastColumnAndNoFurther) {
  for (const ScreenCase& c : Screens()) {
    SCOPED_TRACE(c.name);
    const Shown shown(*c.image);
    std::map<int, std::set<int>> stored;  // row -> columns
    for (const auto& store : shown.log.stores) stored[store.cell / 80 + 1].insert(store.cell % 80 + 1);
    for (int row = 1; row <= 25; ++row) {
      const auto last = c.lastColumn.find(row);
      std::set<int> expected;
      for (int column = 1; last != c.lastColumn.end() && column <= last->second; ++column) expected.insert(column);
      EXPECT_EQ(stored[row], expected) << "row " << row;
    }
  }
}

TEST(BuiltInScreens, BlanksAreSpacesOnBlackInTheScreensColours) {
  for (const ScreenCase& c : Screens()) {
    SCOPED_TRACE(c.name);
    const Shown shown(*c.image);
    for (const auto& store : shown.log.stores) {
      if (store.character != ' ') continue;
      EXPECT_TRUE(store.attribute == 0x0F || store.attribute == 0x04 || store.attribute == 0x08)
          << "blank at cell " << store.cell << " in " << int(store.attribute);
    }
  }
}

TEST(FlashScreen, FillsEveryCellWithAWhiteFullBlock) {
  ModelledPc pc;
  pc::FillCells(0, 2000, 'x', 0x5A);
  ShowScreen(FlashScreen);
  for (int cell = 0; cell < 2000; ++cell) {
    ASSERT_EQ(pc.machine.CharacterAt(cell), 0xDB) << cell;
    ASSERT_EQ(pc.machine.AttributeAt(cell), 0x0F) << cell;
  }
}

// ---- LogoScreen --------------------------------------------------------------

TEST(LogoScreen, RowThreeSpacesOutTheNameBetweenItsMarks) {
  const Shown shown(LogoScreen);
  struct Span {
    int first, last;
    std::string text;  // one character per column; empty: blanks
    std::uint8_t attribute;
  };
  const Span spans[] = {
      {1, 9, "", 0x0F}, {10, 10, "-", 0x04}, {11, 11, "/", 0x08}, {12, 13, "", 0x08},
      {14, 65, "k  o  r  v  e  x  s  y  n  d  i  c  a  t  r  i  u  m", 0x04},
      {66, 66, "", 0x04}, {67, 67, "\\", 0x08}, {68, 68, "-", 0x04}, {69, 80, "", 0x07},
  };
  for (const Span& span : spans) {
    for (int column = span.first; column <= span.last; ++column) {
      const char expected = span.text.empty() ? ' ' : span.text[static_cast<std::size_t>(column - span.first)];
      EXPECT_EQ(shown.Char(column, 3), expected) << "column " << column;
      EXPECT_EQ(shown.Attr(column, 3), span.attribute) << "column " << column;
    }
  }
}

TEST(LogoScreen, DrawsTheLogoInDarkGreyLineArtWithinItsBlocks) {
  const Shown shown(LogoScreen);
  const std::string allowed = " _/\\|.:>;')";
  for (int row = 4; row <= 17; ++row) {
    const bool upper = row <= 10;
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t character = shown.Char(column, row);
      EXPECT_NE(allowed.find(static_cast<char>(character)), std::string::npos) << column << "," << row;
      const bool inBlock = upper ? column >= 9 && column <= 70 : column >= 27 && column <= 52;
      if (!inBlock) {
        EXPECT_EQ(character, ' ') << "outside its block: " << column << "," << row;
      }
    }
  }
  // Every cell written, blanks included, is dark grey but the opening blanks
  // of row 4, which keep the red that row 3 ends in.
  for (const auto& store : shown.log.stores) {
    const int row = store.cell / 80 + 1, column = store.cell % 80 + 1;
    if (row < 4) continue;
    EXPECT_EQ(store.attribute, row == 4 && column <= 9 ? 0x04 : 0x08) << column << "," << row;
  }
}

// Occurrences of `piece` in a row, counted without overlap.
int Count(const std::string& row, const std::string& piece) {
  int count = 0;
  for (std::size_t at = row.find(piece); at != std::string::npos; at = row.find(piece, at + piece.size())) ++count;
  return count;
}

TEST(LogoScreen, HasTheNotchesPointsAndTailsOfItsStyle) {
  const Shown shown(LogoScreen);
  EXPECT_EQ(Count(shown.pc.RowText(4), "/\\"), 4);
  EXPECT_EQ(Count(shown.pc.RowText(11), "/\\"), 3);
  EXPECT_EQ(Count(shown.pc.RowText(8), ">"), 6);
  EXPECT_EQ(Count(shown.pc.RowText(10), "\\__/"), 6);
  EXPECT_EQ(Count(shown.pc.RowText(17), "\\__/"), 2);
  // Top edges in rows 4 and 11, bottom edges in rows 9 and 16.
  for (int row : {4, 9, 11, 16}) EXPECT_GE(Count(shown.pc.RowText(row), "_"), 8) << row;
}

TEST(LogoScreen, LeavesTheDripColumnsClearAndHangsTheDripsFromTheLetters) {
  const Shown shown(LogoScreen);
  struct Drip {
    int column, topRow;
    bool hangsFromTheLetters;
  };
  const Drip drips[] = {{15, 10, true}, {24, 10, true}, {54, 10, true}, {60, 10, true},
                        {11, 15, false}, {64, 15, false}, {18, 16, false}, {57, 16, false},
                        {28, 17, true}, {34, 17, true}, {38, 17, true}, {47, 17, true}};
  for (const Drip& drip : drips) {
    for (int row = drip.topRow; row <= 25; ++row) {
      EXPECT_TRUE(shown.Blank(drip.column, row)) << "drip cell " << drip.column << "," << row;
    }
    if (drip.hangsFromTheLetters) {
      EXPECT_FALSE(shown.Blank(drip.column, drip.topRow - 1)) << "above drip " << drip.column;
    }
  }
  // What the image does not reach stays as cleared, the rows under the logo
  // and row 3 right of the name included.
  for (int row : {1, 2, 18, 25}) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_TRUE(shown.Blank(column, row) && shown.Attr(column, row) == 0x07) << column << "," << row;
    }
  }
}

// ---- CreditsScreen ------------------------------------------------------------

TEST(CreditsScreen, FramesEachCreditLineAtItsColumns) {
  const Shown shown(CreditsScreen);
  struct Line {
    int row, first;
    std::string text;
  };
  const Line lines[] = {
      {3, 29, "-/ korvex syndicatrium \\-"},
      {4, 23, "-/ bringing you the best CD rips \\-"},
      {5, 23, "-/ and pure speed for couriering \\-"},
      {6, 24, "-\\ coding & art by mirel kandt /-"},
      {7, 25, "-\\ of oxa, zu!, bem, quorvan /-"},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.row);
    const int size = static_cast<int>(line.text.size());
    EXPECT_EQ(shown.Text(line.first, line.row, size), line.text);
    for (int i = 0; i < size; ++i) {
      // Slashes and the blank after the first one are dark grey, the rest red.
      const bool grey = i == 1 || i == 2 || i == size - 2;
      EXPECT_EQ(shown.Attr(line.first + i, line.row), grey ? 0x08 : 0x04) << "column " << line.first + i;
    }
    for (int column = 17; column < line.first; ++column) EXPECT_TRUE(shown.Blank(column, line.row)) << column;
    for (int column = line.first + size; column < 64; ++column) EXPECT_TRUE(shown.Blank(column, line.row)) << column;
  }
  EXPECT_EQ(shown.Char(48, 4), 'C');
  EXPECT_EQ(shown.Attr(48, 4), 0x04);
  for (int row : {1, 2, 8, 12, 25}) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_TRUE(shown.Blank(column, row) && shown.Attr(column, row) == 0x07) << column << "," << row;
    }
  }
}

TEST(CreditsScreen, DrawsTheSameEmblemTwiceFromItsBlocksAndShades) {
  const Shown shown(CreditsScreen);
  std::map<std::pair<int, int>, int> counts;  // (character, attribute) -> cells
  for (int row = 3; row <= 7; ++row) {
    for (int column = 3; column <= 16; ++column) {
      // A blank shows nothing in any colour; the right emblem ends some
      // rows early, leaving its last blanks as cleared.
      EXPECT_EQ(shown.Char(column, row), shown.Char(column + 61, row)) << column << "," << row;
      if (!shown.Blank(column, row)) {
        EXPECT_EQ(shown.Attr(column, row), shown.Attr(column + 61, row)) << column << "," << row;
      }
      if (!shown.Blank(column, row)) ++counts[{shown.Char(column, row), shown.Attr(column, row)}];
    }
    EXPECT_TRUE(shown.Blank(12, row)) << "column 12 parts the initials, row " << row;
    EXPECT_TRUE(shown.Blank(1, row) && shown.Blank(2, row));
  }
  const std::map<std::pair<int, int>, int> expected = {
      {{0xDB, 0x04}, 9}, {{0xDC, 0x04}, 9}, {{0xDF, 0x04}, 11}, {{0xB0, 0x48}, 11},
      {{0xB0, 0x40}, 5}, {{0xB1, 0x48}, 6}, {{0xB1, 0x04}, 1}, {{0xB2, 0x04}, 1},
  };
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(shown.Char(16, 7), 0xB2);

  // The glyphs' top edges are lower halves, their bottom edges upper halves.
  for (int column = 3; column <= 16; ++column) {
    const std::uint8_t top = shown.Char(column, 3), bottom = shown.Char(column, 7);
    EXPECT_TRUE(top == ' ' || top == 0xDC || top == 0xB0) << column;
    EXPECT_TRUE(bottom == ' ' || bottom == 0xDF || bottom == 0xB2 ||
                (bottom == 0xB0 && shown.Attr(column, 7) == 0x40))
        << column;
  }
}

// ---- Previewing with the recorder -------------------------------------------

TEST(BuiltInScreens, RecorderDumpsOneScreenOnACleanedScreen) {
  const std::pair<const char*, const ScreenImage*> screens[] = {
      {"flash", &FlashScreen}, {"logo", &LogoScreen}, {"credits", &CreditsScreen}};
  for (const auto& [name, image] : screens) {
    SCOPED_TRACE(name);
    const std::string bin = ::testing::TempDir() + "/preview_" + name + ".bin";
    const std::string command = std::string(KORVEX_RECORD_PATH) + " --screen " + name + " --bin " + bin;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(bin, std::ios::binary);
    const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const Shown shown(*image);
    const auto& cells = shown.pc.machine.CellMemory();
    EXPECT_EQ(dump, std::string(cells.begin(), cells.end()));
  }
}

}  // namespace
