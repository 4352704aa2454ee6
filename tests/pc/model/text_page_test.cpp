// The page of text cells and the video service's scroll up (interrupt 0x10
// function 0x06: AL lines, 0 for a blank window; BH the attribute of the
// lines brought in; CH,CL the top-left row and column; DH,DL the
// bottom-right), on a small picture of distinct cells.
#include "pc/model/text_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Stored {
  int cell;
  char character;
  int attribute;
  friend bool operator==(const Stored&, const Stored&) = default;
};

std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << "{" << s.cell << " '" << s.character << "' " << s.attribute << "}";
}

// Cell (column, row) holds 'a' + row and attribute 0x10 + column, in the
// top-left 3x3 cells; the rest stay blank.
model::TextPage Picture() {
  model::TextPage page;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) page.Store(row * 80 + column, 'a' + row, 0x10 + column);
  }
  return page;
}

std::vector<Stored> Scroll(model::TextPage& page, int lines, pc::CursorPosition topLeft,
                           pc::CursorPosition bottomRight) {
  std::vector<Stored> stores;
  page.ScrollUp(lines, 0x4E, topLeft, bottomRight, [&](int cell, std::uint8_t character, std::uint8_t attribute) {
    stores.push_back({cell, static_cast<char>(character), attribute});
    page.Store(cell, character, attribute);
  });
  return stores;
}

TEST(TextPage, StartsBlankAndStoresOnlyOnThePage) {
  model::TextPage page;
  for (const int cell : {0, 1000, 1999}) {
    EXPECT_EQ(page.CharacterAt(cell), 0x20);
    EXPECT_EQ(page.AttributeAt(cell), 0x07);
  }
  EXPECT_TRUE(page.Store(1999, 'z', 0x1E));
  EXPECT_EQ(page.Bytes()[3998], 'z');
  EXPECT_EQ(page.Bytes()[3999], 0x1E);
  const auto before = page.Bytes();
  EXPECT_FALSE(page.Store(2000, 'x', 0x70));
  EXPECT_FALSE(page.Store(-1, 'x', 0x70));
  EXPECT_EQ(page.Bytes(), before);
}

TEST(TextPage, ScrollUpMovesRowsUpAndBringsInBlankLines) {
  struct Case {
    std::string name;
    int lines;
    pc::CursorPosition topLeft, bottomRight;  // column, row
    std::vector<Stored> stores;
  };
  const std::vector<Case> cases = {
      {"one line of a 2x3 window",
       1,
       {1, 0},
       {2, 2},
       {{1, 'b', 0x11}, {2, 'b', 0x12}, {81, 'c', 0x11}, {82, 'c', 0x12}, {161, ' ', 0x4E}, {162, ' ', 0x4E}}},
      {"two lines", 2, {0, 0}, {0, 2}, {{0, 'c', 0x10}, {80, ' ', 0x4E}, {160, ' ', 0x4E}}},
      {"0 lines blanks the window", 0, {0, 1}, {1, 2}, {{80, ' ', 0x4E}, {81, ' ', 0x4E}, {160, ' ', 0x4E}, {161, ' ', 0x4E}}},
      {"more lines than the window has blank it", 5, {2, 1}, {2, 2}, {{82, ' ', 0x4E}, {162, ' ', 0x4E}}},
      {"a window past the right edge ends at column 79", 1, {78, 0}, {200, 0}, {{78, ' ', 0x4E}, {79, ' ', 0x4E}}},
      {"past the bottom edge ends at row 24", 1, {0, 24}, {0, 99}, {{1920, ' ', 0x4E}}},
      {"left of right swapped: nothing", 1, {2, 0}, {1, 2}, {}},
      {"top under bottom: nothing", 1, {0, 2}, {2, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::TextPage page = Picture();
    EXPECT_EQ(Scroll(page, c.lines, c.topLeft, c.bottomRight), c.stores);
  }
}

}  // namespace
