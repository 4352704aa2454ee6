#include <gtest/gtest.h>

#include <deque>

#include "program/console/console.h"
#include "support/modelled_pc.h"

namespace {

using test::ModelledPc;

struct ColourCase {
  std::uint8_t before;
  std::uint8_t colour;
  std::uint8_t after;
};

TEST(SetTextColour, ReplacesForegroundAndBlinkKeepingBackground) {
  const ColourCase cases[] = {
      {0x07, 8, 0x08},   // dark grey
      {0x08, 4, 0x04},   // then red
      {0x17, 4, 0x14},   // blue background stays
      {0x07, 20, 0x84},  // above 15: low bits with blink
      {0x9E, 4, 0x14},   // an old blink bit goes
      {0x70, 0xFF, 0xFF},
  };
  for (const ColourCase& c : cases) {
    CurrentAttribute = c.before;
    SetTextColour(c.colour);
    EXPECT_EQ(CurrentAttribute, c.after) << "before " << int(c.before) << " colour " << int(c.colour);
  }
}

struct StartCase {
  std::uint8_t mode;
  std::uint8_t attributeUnderCursor;
  std::uint8_t modeAfter;
  std::uint8_t currentAttribute;
  bool screenCleared;
};

TEST(ConsoleStartup, TakesAttributeUnderCursorAndReplacesGraphicsModes) {
  const StartCase cases[] = {
      {0x03, 0x07, 0x03, 0x07, false},
      {0x03, 0x9E, 0x03, 0x1E, false},  // blink bit cleared, background kept
      {0x13, 0x9E, 0x03, 0x07, true},   // mode 3 clears the screen first
      {0x12, 0x07, 0x03, 0x07, true},
      {0x07, 0x70, 0x07, 0x70, false},  // text modes stay as found
  };
  for (const StartCase& c : cases) {
    ModelledPc pc({c.mode, c.attributeUnderCursor});
    pc.StoreShownCell(ModelledPc::Cell(40, 10), 'X', 0x1F);
    ConsoleStartup();
    EXPECT_EQ(pc::BiosVideoMode(), c.modeAfter);
    EXPECT_EQ(CurrentAttribute, c.currentAttribute) << "mode " << int(c.mode);
    EXPECT_EQ(pc.CharAt(40, 10), c.screenCleared ? ' ' : 'X');
    // Calibration spans the rest of one timer tick and one whole tick.
    EXPECT_EQ(pc.clock.NowUs(), 2 * model::kTimerTickUs);
  }
}

struct WriteCase {
  const char* what;
  int column, row;
  std::uint8_t character;
  int storedColumn, storedRow;  // 0 when nothing is stored
  int cursorColumn, cursorRow;
};

TEST(WriteChar, StoresGlyphsAndMovesTheCursor) {
  const WriteCase cases[] = {
      {"drip cell", 64, 25, 0xAD, 64, 25, 65, 25},
      {"right edge wraps", 80, 10, 'x', 80, 10, 1, 11},
      {"carriage return", 30, 5, 13, 0, 0, 1, 5},
      {"line feed", 30, 5, 10, 0, 0, 30, 6},
      {"backspace", 30, 5, 8, 0, 0, 29, 5},
      {"backspace at the left edge", 1, 5, 8, 0, 0, 1, 5},
      {"bell", 30, 5, 7, 0, 0, 30, 5},
      {"middle dot", 15, 12, 0xFA, 15, 12, 16, 12},
      {"bullet", 15, 12, 0xF9, 15, 12, 16, 12},
      {"other control codes are glyphs", 15, 12, 0x03, 15, 12, 16, 12},
      {"NUL is a glyph", 15, 12, 0x00, 15, 12, 16, 12},
  };
  for (const WriteCase& c : cases) {
    ModelledPc pc;
    ConsoleStartup();
    SetTextColour(4);
    pc.StoreShownCell(ModelledPc::Cell(c.column - 1, c.row), 'B', 0x07);  // a backspace erases nothing
    PlaceCursor(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row));
    WriteChar(c.character);
    if (c.storedColumn != 0) {
      EXPECT_EQ(pc.CharAt(c.storedColumn, c.storedRow), c.character) << c.what;
      EXPECT_EQ(pc.AttrAt(c.storedColumn, c.storedRow), 0x04) << c.what;
    } else {
      EXPECT_EQ(pc.CharAt(c.column, c.row), ' ') << c.what;
    }
    if (c.column > 1) {
      EXPECT_EQ(pc.CharAt(c.column - 1, c.row), 'B') << c.what;
    }
    EXPECT_EQ(pc.CursorColumn(), c.cursorColumn) << c.what;
    EXPECT_EQ(pc.CursorRow(), c.cursorRow) << c.what;
    EXPECT_EQ(pc.machine.HardwareCursorCell(), ModelledPc::Cell(c.cursorColumn, c.cursorRow)) << c.what;
  }
}

// Where a drip character lands on each card: mode 7 stores at 0xB000 and
// moves the cursor at 0x3B4; a card without an EGA or VGA BIOS in a colour
// mode times the store to the retrace.
TEST(WriteChar, StoresIntoTheDisplayedSegmentOfEachCard) {
  const struct {
    model::Adapter adapter;
    std::uint8_t mode;
  } cases[] = {
      {model::Adapter::kVga, 3}, {model::Adapter::kVga, 7}, {model::Adapter::kEga, 3},      {model::Adapter::kCga, 3},
      {model::Adapter::kCga, 2}, {model::Adapter::kMda, 7}, {model::Adapter::kHercules, 7},
  };
  for (const auto& c : cases) {
    ModelledPc pc({c.mode, 0x07, c.adapter});
    ConsoleStartup();
    SetTextColour(4);
    PlaceCursor(64, 25);
    const int snowBefore = pc.machine.SnowyStores();
    WriteChar(0xAD);
    const std::string what = std::string(model::TraitsOf(c.adapter).name) + " mode " + std::to_string(c.mode);
    EXPECT_EQ(pc.CharAt(64, 25), 0xAD) << what;
    EXPECT_EQ(pc.AttrAt(64, 25), 0x04) << what;
    EXPECT_EQ(pc.machine.HardwareCursorCell(), ModelledPc::Cell(65, 25)) << what;
    EXPECT_EQ(pc.machine.SnowyStores(), snowBefore) << what;
  }
}

TEST(WriteChar, BottomRightCornerScrollsTheScreenInCurrentAttribute) {
  ModelledPc pc;
  ConsoleStartup();
  pc.StoreShownCell(ModelledPc::Cell(5, 2), 'T', 0x07);
  CurrentAttribute = 0x1E;
  PlaceCursor(80, 25);
  WriteChar('Z');
  EXPECT_EQ(pc.CharAt(80, 24), 'Z');  // the written cell moved up with the rest
  EXPECT_EQ(pc.AttrAt(80, 24), 0x1E);
  EXPECT_EQ(pc.CharAt(5, 1), 'T');
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(pc.CharAt(column, 25), ' ');
    EXPECT_EQ(pc.AttrAt(column, 25), 0x1E);
  }
  EXPECT_EQ(pc.CursorColumn(), 1);
  EXPECT_EQ(pc.CursorRow(), 25);
}

TEST(WriteChar, LineFeedOnTheBottomRowScrolls) {
  ModelledPc pc;
  ConsoleStartup();
  pc.StoreShownCell(ModelledPc::Cell(7, 25), 'L', 0x07);
  PlaceCursor(7, 25);
  WriteChar(10);
  EXPECT_EQ(pc.CharAt(7, 24), 'L');
  EXPECT_EQ(pc.CursorColumn(), 7);
  EXPECT_EQ(pc.CursorRow(), 25);
}

TEST(ClearScreen, BlanksInLightGreyAndKeepsAttributeAndShape) {
  ModelledPc pc;
  ConsoleStartup();
  HideCursor();
  SetTextColour(4);
  PlaceCursor(20, 20);
  WriteChar('x');
  ClearScreen();
  for (int cell = 0; cell < pc::kCellCount; ++cell) {
    ASSERT_EQ(pc.machine.CharacterAt(cell), ' ');
    ASSERT_EQ(pc.machine.AttributeAt(cell), 0x07);
  }
  EXPECT_EQ(CurrentAttribute, 0x04);
  EXPECT_EQ(pc.CursorColumn(), 1);
  EXPECT_EQ(pc.CursorRow(), 1);
  EXPECT_TRUE(pc.machine.Shape().Hidden());
}

TEST(Cursor, PlacementShapesAndRecord) {
  ModelledPc pc;
  ConsoleStartup();
  PlaceCursor(1, 12);
  EXPECT_EQ(pc::ReadCursorRecord().column, 0);
  EXPECT_EQ(pc::ReadCursorRecord().row, 11);

  HideCursor();
  EXPECT_EQ(pc.machine.Shape().startLine, 0x26);
  EXPECT_EQ(pc.machine.Shape().endLine, 0x07);
  PlaceCursor(30, 20);
  WriteChar('a');
  EXPECT_TRUE(pc.machine.Shape().Hidden());  // moving does not show it
  EXPECT_EQ(pc.CursorColumn(), 31);

  ShowCursor();
  EXPECT_EQ(pc.machine.Shape().startLine, 0x05);
  EXPECT_EQ(pc.machine.Shape().endLine, 0x06);
  EXPECT_FALSE(pc.machine.Shape().Hidden());
}

TEST(KeyWaiting, LooksWithoutTaking) {
  ModelledPc pc;
  ConsoleStartup();
  EXPECT_EQ(KeyWaiting(), 0);
  pc.keyboard.Press(0x2E03);  // Ctrl-C is an ordinary key here
  EXPECT_EQ(KeyWaiting(), 1);
  EXPECT_EQ(KeyWaiting(), 1);
  EXPECT_EQ(pc.keyboard.Count(), 1u);
}

TEST(WaitMs, AdvancesTheVirtualClockByExactlyItsLength) {
  ModelledPc pc;
  ConsoleStartup();
  const std::int64_t start = pc.clock.NowUs();
  WaitMs(0);
  EXPECT_EQ(pc.clock.NowUs(), start);
  WaitMs(4);
  EXPECT_EQ(pc.clock.NowUs(), start + 4000);
  pc.keyboard.Press(1);
  WaitMs(2);  // a waiting key does not cut it short
  EXPECT_EQ(pc.clock.NowUs(), start + 6000);
}

// Break runs end the program, so they run under Machine::Run.
struct BreakRun {
  std::uint8_t exitCode;
  std::string row10;
  std::string row11;
  int cursorColumn, cursorRow;
  std::size_t keysLeft;
};

BreakRun RunWithBreak(void (*entry)()) {
  ModelledPc pc;
  pc.keyboard.Press(1);
  pc.keyboard.Press(2);
  BreakRun run{};
  run.exitCode = pc.machine.Run(entry);
  run.row10 = pc.RowText(10).substr(0, 12);
  run.row11 = pc.RowText(11).substr(0, 12);
  run.cursorColumn = pc.CursorColumn();
  run.cursorRow = pc.CursorRow();
  run.keysLeft = pc.keyboard.Count();
  return run;
}

TEST(CtrlBreak, ActedOnAfterTheNextCharacter) {
  const BreakRun run = RunWithBreak([] {
    ConsoleStartup();
    PlaceCursor(5, 10);
    WriteChar('a');
    BreakPending = 1;  // as the handler does
    WriteChar('b');
    WriteChar('c');  // never reached
    ProgramEnd(0);
  });
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.row10, "    ab^C    ");
  EXPECT_EQ(run.cursorColumn, 1);
  EXPECT_EQ(run.cursorRow, 11);
  EXPECT_EQ(run.keysLeft, 0u);  // the break empties the keyboard buffer
}

TEST(CtrlBreak, AfterACharacterOnTheBottomRowTheLineFeedScrolls) {
  test::ModelledPc pc;
  const std::uint8_t exitCode = pc.machine.Run([] {
    ConsoleStartup();
    PlaceCursor(64, 25);
    BreakPending = 1;
    WriteChar(0xAD);
  });
  EXPECT_EQ(exitCode, 255);
  EXPECT_EQ(pc.RowText(24).substr(63, 3), "\xAD^C");
  EXPECT_EQ(pc.RowText(25), std::string(80, ' '));
  EXPECT_EQ(pc.CursorColumn(), 1);
  EXPECT_EQ(pc.CursorRow(), 25);
}

TEST(CtrlBreak, WithNoCharacterAfterItActedOnAtProgramEnd) {
  const BreakRun run = RunWithBreak([] {
    ConsoleStartup();
    PlaceCursor(1, 10);
    BreakPending = 1;
    ProgramEnd(0);
  });
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(run.row10, "^C          ");
  EXPECT_EQ(run.cursorRow, 11);
  EXPECT_EQ(run.keysLeft, 0u);
}

TEST(ProgramEnd, WithoutBreakWritesNothingAndKeepsKeys) {
  const BreakRun run = RunWithBreak([] {
    ConsoleStartup();
    PlaceCursor(1, 10);
    ProgramEnd(0);
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.row10, "            ");
  EXPECT_EQ(run.keysLeft, 2u);
}

TEST(CtrlBreak, BeforeTheHandlerIsInstalledIsLostAndItsWordCountsAsAKey) {
  test::ModelledPc pc;
  pc.keyboard.Press(1);
  pc.machine.RequestCtrlBreak();  // during start-up, before the console catches it
  const std::uint8_t exitCode = pc.machine.Run([] {
    ConsoleStartup();
    PlaceCursor(1, 3);
    WriteChar('x');
    const std::uint8_t waiting = KeyWaiting();
    WriteChar(static_cast<std::uint8_t>('0' + waiting));
    ProgramEnd(0);
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(pc.RowText(3).substr(0, 3), "x1 ");
  EXPECT_EQ(pc.keyboard.Keys(), std::deque<std::uint16_t>{0x0000});
}

}  // namespace
