// The painter --pixels gets from what the terminal answers about its size,
// over a pseudo-terminal whose answers are queued before the question: the
// cell size from the kernel or from the text area asked for, and text with
// one line naming the size where no picture can take it (found: 1,000,000
// pixel cells took every byte of memory; 40x400 pixels for 80x25 cells
// rounded to nothing and drew a blank run).
#include "frontends/terminal/pixel_setup.h"

#include <gtest/gtest.h>

#include "frontends/terminal/pixel_painter.h"
#include "support/pseudo_terminal.h"

namespace {

constexpr char kAnswersAfterTheSize[] = "\x1b_Gi=4936001;OK\x1b\\\x1b_Gi=4936002,r=1;OK\x1b\\\x1b[?62;c";

TEST(ChoosePainter, TheCellSizeFromTheKernelOrTheTextAreaAndBoundedOrText) {
  struct Row {
    const char* what;
    terminal::TerminalSize size;
    const char* sizeAnswer;
    terminal_graphics::CellGeometry cells;  // all 0: text
    const char* lineHas;
  } rows[] = {
      {"the kernel's pixels", {80, 25, 720, 400}, "", {9, 16, 25}, ""},
      {"no pixels from the kernel: the text area's, height over the rows", {80, 25, 0, 0}, "\x1b[4;400;720t",
       {9, 16, 25}, ""},
      {"xterm's 6x13 on 100x40", {100, 40, 0, 0}, "\x1b[4;520;600t", {6, 13, 25}, ""},
      {"the largest cells", {80, 25, 3840, 2400}, "", {48, 96, 25}, ""},
      {"huge cells answered", {80, 25, 0, 0}, "\x1b[4;1000000;1000000t", {0, 0, 0},
       "cells are 12500x40000 pixels (1000000x1000000 for 80x25 cells)"},
      {"the kernel's largest numbers", {80, 25, 65535, 65535}, "", {0, 0, 0}, "cells are 819x2621 pixels"},
      {"one pixel too wide", {80, 25, 3920, 2400}, "", {0, 0, 0}, "and a picture takes cells of 1x1 to 48x96"},
      {"cells rounding to no pixels", {80, 25, 40, 400}, "", {0, 0, 0}, "cells are 0x16 pixels (40x400 for 80x25"},
      {"no size at all", {80, 25, 0, 0}, "", {0, 0, 0}, "does not say its size in pixels"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::PseudoTerminal pty;
    ASSERT_GE(pty.terminalSide, 0) << "no pseudo-terminal";
    terminal::Tty tty;
    tty.Adopt(pty.terminalSide);
    std::string error;
    ASSERT_TRUE(tty.SaveSettings(error)) << error;
    ASSERT_TRUE(pty.Type(std::string(row.sizeAnswer) + kAnswersAfterTheSize));
    terminal::TerminalEnvironment environment;
    environment.term = "xterm-kitty";
    terminal::LateAnswers late;
    std::string why;
    const std::unique_ptr<terminal::Painter> painter = terminal::ChoosePainter(
        tty, environment, terminal::PixelRequest::kAuto, {}, row.size, late, why, 1000);
    const std::string asked = pty.Written();
    // The text area is asked exactly where the kernel has no pixels.
    EXPECT_EQ(asked.find("\x1b[14t") != std::string::npos, row.size.widthPx == 0);
    auto* pixels = dynamic_cast<terminal::PixelPainter*>(painter.get());
    if (row.cells.cellWidthPx == 0) {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_NE(why.find(row.lineHas), std::string::npos) << why;
      EXPECT_NE(why.find("; the intro in text"), std::string::npos) << why;
      continue;
    }
    ASSERT_NE(pixels, nullptr) << why;
    EXPECT_EQ(why, "");
    pixels->Resized(row.size, true);
    EXPECT_EQ(pixels->Geometry(), row.cells);
  }
}

}  // namespace
