// What --pixels sends for a change: a frame that changes one cell sends only
// that cell's picture, a fade step the whole picture once, and nothing is
// sent for a frame like the one shown. The pictures are read back as the
// protocols' documents say (support/terminal_graphics_decode.h) and set
// against the rasteriser's frame.
#include "frontends/terminal/pixel_painter.h"

#include <gtest/gtest.h>

#include "pc/model/machine.h"
#include "support/modelled_pc.h"
#include "support/terminal_graphics_decode.h"
#include "host/vga/rasteriser.h"

namespace {

using graphics_test::Base64Decoded;
using graphics_test::Inflated;
using graphics_test::KittyCommands;
using terminal::PixelPainter;
using terminal::PixelProtocol;

using Pc = test::ModelledPc;

// Within frame N (1 to 7): the cursor on, blinking characters shown.
std::int64_t FrameUs(int n) { return vga::FrameStartUs(n) + 100; }
constexpr terminal::TerminalSize kVgaSized{80, 25, 720, 400};  // 9x16 cells

// The rasteriser's pixels of the cell (column, row) in frame 1.
std::vector<unsigned char> CellPixels(const model::Machine& machine, int column, int row) {
  vga::Frame frame;
  vga::Rasterise(vga::CaptureState(machine), 1, frame);
  std::vector<unsigned char> rgb;
  for (int y = row * 16; y < row * 16 + 16; ++y) {
    for (int x = column * 9; x < column * 9 + 9; ++x) {
      rgb.insert(rgb.end(), {frame.At(x, y).red, frame.At(x, y).green, frame.At(x, y).blue});
    }
  }
  return rgb;
}

std::string Paint(PixelPainter& painter, const model::Machine& machine, std::int64_t us) {
  std::string out;
  painter.Paint(machine, {}, us, out);
  return out;
}

TEST(PixelPainter, KittyOneCellChangedSendsThatCellAlone) {
  Pc pc;
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  const std::string first = Paint(painter, pc.machine, FrameUs(1));
  const auto whole = KittyCommands(first);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(whole.front().keys.at("a"), "d");  // what an earlier run left
  EXPECT_EQ(whole[1].keys.at("a"), "T");
  EXPECT_EQ(whole[1].keys.at("s"), "720");
  EXPECT_EQ(whole[1].keys.at("v"), "400");

  EXPECT_EQ(Paint(painter, pc.machine, FrameUs(2)), "");  // the same picture: nothing

  pc::StoreCell(5 * 80 + 10, 'A', 0x4E);
  const std::string one = Paint(painter, pc.machine, FrameUs(3));
  std::string rest;
  const auto commands = KittyCommands(one, &rest);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(rest, "\x1b[?2026h\x1b[?2026l");  // the synchronized update around it, nothing more
  const auto& keys = commands[0].keys;
  EXPECT_EQ(keys.at("a"), "f");
  EXPECT_EQ(keys.at("x"), "90");
  EXPECT_EQ(keys.at("y"), "80");
  EXPECT_EQ(keys.at("s"), "9");
  EXPECT_EQ(keys.at("v"), "16");
  EXPECT_EQ(Inflated(Base64Decoded(commands[0].payload), 9 * 16 * 3), CellPixels(pc.machine, 10, 5));
  // A cell's picture: well under a tenth of the whole black screen's.
  EXPECT_LT(one.size(), 200u) << one.size() << " bytes; the whole screen took " << first.size();
}

TEST(PixelPainter, KittyAFadeStepSendsTheWholePictureOnce) {
  Pc pc;
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  for (int i = 0; i < 80 * 25; ++i) pc::StoreCell(i, 0xDB, 0x07);  // every cell in colour 7
  Paint(painter, pc.machine, FrameUs(1));
  pc.SetDacEntry(7, model::Rgb6{0x15, 0x15, 0x15});  // one step of a fade
  const auto commands = KittyCommands(Paint(painter, pc.machine, FrameUs(2)));
  std::size_t pixels = 0;
  for (const auto& command : commands) {
    if (command.keys.count("a")) {
      EXPECT_EQ(command.keys.at("a"), "T");
      EXPECT_EQ(command.keys.at("s"), "720");
      EXPECT_EQ(command.keys.at("v"), "400");
      ++pixels;
    }
  }
  EXPECT_EQ(pixels, 1u);
}

TEST(PixelPainter, OnePictureAVgaFrameTheRestAtTheNextShow) {
  Pc pc;
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  Paint(painter, pc.machine, FrameUs(1));
  // Two fade levels within frame 2: the first drawn, the second waits.
  pc.SetDacEntry(0, model::Rgb6{1, 1, 1});
  EXPECT_NE(Paint(painter, pc.machine, FrameUs(2)), "");
  pc.SetDacEntry(0, model::Rgb6{2, 2, 2});
  EXPECT_EQ(Paint(painter, pc.machine, FrameUs(2) + 4000), "");
  const auto next = KittyCommands(Paint(painter, pc.machine, FrameUs(3)));
  ASSERT_FALSE(next.empty());
  // The level drawn is the second: 6-bit 2 is 8-bit 8.
  std::string payload;
  for (const auto& command : next) payload += command.payload;
  const auto pixels = Inflated(Base64Decoded(payload), 720 * 400 * 3);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels[0], 8);
  // The end is drawn in whatever frame it comes.
  pc.SetDacEntry(0, model::Rgb6{3, 3, 3});
  std::string out;
  painter.Leave(pc.machine, out);
  EXPECT_FALSE(KittyCommands(out).empty());
}

TEST(PixelPainter, BehindByMoreThanAFrameItPaintsNothingUntilCaughtUp) {
  Pc pc;
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  Paint(painter, pc.machine, FrameUs(1));
  pc::StoreCell(0, 'A', 0x07);
  std::string out;
  EXPECT_FALSE(painter.Paint(pc.machine, {true, 1, 20'000}, FrameUs(2), out));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(painter.Paint(pc.machine, {true, 1, 14'000}, FrameUs(3), out));
  EXPECT_EQ(KittyCommands(out).size(), 1u);
  // After a resize the terminal shows no picture of this size: the whole
  // one goes however far behind.
  painter.Resized({100, 30, 1000, 600}, true);
  out.clear();
  EXPECT_TRUE(painter.Paint(pc.machine, {true, 1, 20'000}, FrameUs(4), out));
  const auto whole = KittyCommands(out);
  ASSERT_GE(whole.size(), 2u);
  EXPECT_EQ(whole[1].keys.at("a"), "T");
}

TEST(PixelPainter, TheCursorsBlinkIsOneCell) {
  Pc pc;
  pc.MoveShownCursor(12 * 80);
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  Paint(painter, pc.machine, FrameUs(1));
  // Frame 9: the cursor's off phase.
  const auto commands = KittyCommands(Paint(painter, pc.machine, vga::FrameStartUs(9)));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys.at("x"), "0");
  EXPECT_EQ(commands[0].keys.at("y"), std::to_string(12 * 16));
  EXPECT_EQ(commands[0].keys.at("s"), "9");
}

// A blinking character turns while nothing else changes: frame 17 (its off
// phase, the cursor's on phase as in frame 1) sends its cell alone, the
// background where the glyph was.
TEST(PixelPainter, ABlinkingCharactersTurnIsItsCell) {
  Pc pc;
  pc.MoveShownCursor(12 * 80);
  pc.StoreShownCell(5 * 80 + 10, 0xDB, 0x9E);  // a blinking yellow block on blue
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  Paint(painter, pc.machine, FrameUs(1));
  const auto commands = KittyCommands(Paint(painter, pc.machine, vga::FrameStartUs(17) + 100));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys.at("x"), std::to_string(10 * 9));
  EXPECT_EQ(commands[0].keys.at("y"), std::to_string(5 * 16));
  EXPECT_EQ(commands[0].keys.at("s"), "9");
  EXPECT_EQ(commands[0].keys.at("v"), "16");
  std::vector<unsigned char> blue;  // the VGA's blue, 00/00/AA: the block's off phase is its background
  for (int pixel = 0; pixel < 9 * 16; ++pixel) blue.insert(blue.end(), {0x00, 0x00, 0xAA});
  EXPECT_EQ(Inflated(Base64Decoded(commands[0].payload), 9 * 16 * 3), blue);
}

// Each sixel picture in `out`: where the cursor was put for it, and its
// declared size.
struct SixelAt {
  std::string cursor;
  int width, height;
  friend bool operator==(const SixelAt&, const SixelAt&) = default;
};
std::vector<SixelAt> Sixels(const std::string& out) {
  std::vector<SixelAt> pictures;
  for (std::size_t at = out.find("\x1bP"); at != std::string::npos; at = out.find("\x1bP", at + 1)) {
    const std::size_t cursor = out.rfind("\x1b[", at);
    const auto picture = graphics_test::DecodeSixel(out.substr(at, out.find("\x1b\\", at) + 2 - at));
    pictures.push_back({out.substr(cursor, at - cursor), picture.declaredWidth, picture.declaredHeight});
  }
  return pictures;
}

TEST(PixelPainter, SixelOneCellAtItsPlaceAndOffTheLastRowsBand) {
  Pc pc;
  PixelPainter painter(PixelProtocol::kSixel, false, 0, 0);
  painter.Resized({80, 24, 480, 312}, true);  // xterm's 6x13 cells, 24 rows
  // The terminal's last row left alone (xterm would scroll), and the
  // picture that ends on the row above it ends on a six-pixel band's end:
  // Konsole takes a picture to be as tall as its bands, and would scroll
  // for the one pixel of 23 * 13 = 299 rounded up to 300. So 5 rows of the
  // picture, then 18 (234 pixels, 39 bands).
  const std::string first = Paint(painter, pc.machine, FrameUs(1));
  EXPECT_EQ(Sixels(first), (std::vector<SixelAt>{{"\x1b[1;1H", 480, 5 * 13}, {"\x1b[6;1H", 480, 18 * 13}}));

  pc::StoreCell(23 * 80 + 79, 'A', 0x4E);  // on the terminal's last row: not drawn
  EXPECT_EQ(Paint(painter, pc.machine, FrameUs(2)), "");
  pc::StoreCell(10 * 80 + 79, 'A', 0x4E);  // a cell's picture, its band reaching into the row below
  EXPECT_EQ(Sixels(Paint(painter, pc.machine, FrameUs(3))), (std::vector<SixelAt>{{"\x1b[11;80H", 6, 13}}));
  pc::StoreCell(22 * 80 + 79, 'A', 0x4E);  // the last cell drawn: with the 5 above it, 78 pixels
  EXPECT_EQ(Sixels(Paint(painter, pc.machine, FrameUs(4))), (std::vector<SixelAt>{{"\x1b[18;80H", 6, 6 * 13}}));
}

TEST(PixelPainter, LeavingDrawsTheEndWithoutTheVgaCursorAndPutsTheTerminalsThere) {
  for (const PixelProtocol protocol : {PixelProtocol::kKitty, PixelProtocol::kSixel}) {
    SCOPED_TRACE(protocol == PixelProtocol::kKitty ? "kitty" : "sixel");
    Pc pc;
    pc.MoveShownCursor(11 * 80);
    PixelPainter painter(protocol, true, 0, 0);
    painter.Resized(kVgaSized, true);
    Paint(painter, pc.machine, FrameUs(1));  // frame 1: the VGA's cursor drawn
    std::string out;
    painter.Leave(pc.machine, out);
    // The cursor's cell drawn again, then the terminal's cursor shown at row 12.
    const std::string tail = "\x1b[0m\x1b[12;1H\x1b[?25h";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_GT(out.size(), tail.size() + 20);
  }
}

TEST(PixelPainter, AResizeSendsTheWholePictureAtTheNewSizeAtTheNextFrame) {
  Pc pc;
  PixelPainter painter(PixelProtocol::kKitty, true, 0, 0);
  painter.Resized(kVgaSized, true);
  Paint(painter, pc.machine, FrameUs(1));
  painter.Resized({100, 30, 1000, 600}, true);  // 10x20 cells now
  const auto commands = KittyCommands(Paint(painter, pc.machine, FrameUs(1)));
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0].keys.at("a"), "d");
  EXPECT_EQ(commands[1].keys.at("a"), "T");
  EXPECT_EQ(commands[1].keys.at("s"), "800");
  EXPECT_EQ(commands[1].keys.at("v"), "500");
}

TEST(PixelPainter, CellSizeFromTheKernelOrElseFromTheTextAreaAskedFor) {
  PixelPainter painter(PixelProtocol::kKitty, true, 7, 15);
  painter.Resized({80, 24, 800, 456}, true);
  EXPECT_EQ(painter.Geometry(), (terminal_graphics::CellGeometry{10, 19, 24}));
  painter.Resized({100, 40, 0, 0}, true);  // no pixels said: the size found at the start
  EXPECT_EQ(painter.Geometry(), (terminal_graphics::CellGeometry{7, 15, 25}));
  painter.Resized({80, 25, 65535, 65535}, true);  // cells no picture can take: the same
  EXPECT_EQ(painter.Geometry(), (terminal_graphics::CellGeometry{7, 15, 25}));
}

}  // namespace
