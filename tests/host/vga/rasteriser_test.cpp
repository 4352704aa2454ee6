#include "host/vga/rasteriser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/modelled_pc.h"
#include "truth/vga_documented.h"

namespace {

using vga::Frame;
using vga::Rgb8;
using vga::ScreenState;

ScreenState BlackScreen() {
  ScreenState state;
  for (int i = 0; i < model::VgaDac::kEntryCount; ++i) state.dac[static_cast<std::size_t>(i)] = model::TextModePaletteEntry(i % 64);
  state.cursorStartLine = 0x26;  // hidden unless a test shows it
  return state;
}

void SetCell(ScreenState& state, int column0, int row0, std::uint8_t character, std::uint8_t attribute) {
  const auto at = static_cast<std::size_t>((row0 * 80 + column0) * 2);
  state.cells[at] = character;
  state.cells[at + 1] = attribute;
}

Frame Draw(const ScreenState& state, std::int64_t frameNumber) {
  Frame frame;
  vga::Rasterise(state, frameNumber, frame);
  return frame;
}

// (c * 255 + 31) / 63 for every 6-bit component, as the VGA's 8-bit
// successors and every emulator widen the DAC.
constexpr std::array<std::uint8_t, 64> kWidened = {
    0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  45,  49,  53,  57,  61,
    65,  69,  73,  77,  81,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255};

TEST(VgaColours, EverySixBitComponentWidensToItsEightBitValue) {
  for (int c = 0; c < 64; ++c) {
    ScreenState state = BlackScreen();
    const auto component = static_cast<std::uint8_t>(c);
    state.dac[7] = model::Rgb6{component, static_cast<std::uint8_t>(63 - c), component};
    SetCell(state, 0, 0, 0xDB, 0x07);  // full block in colour 7
    const Rgb8 expected{kWidened[static_cast<std::size_t>(c)], kWidened[static_cast<std::size_t>(63 - c)],
                        kWidened[static_cast<std::size_t>(c)]};
    EXPECT_EQ(Draw(state, 0).At(3, 5), expected) << "component " << c;
  }
}

TEST(VgaColours, ForegroundAndBackgroundComeThroughTheAttributePalette) {
  ScreenState state = BlackScreen();
  // A distinct colour in each of entries 0-63, so that any other entry shows.
  for (int i = 0; i < 64; ++i) {
    state.dac[static_cast<std::size_t>(i)] =
        model::Rgb6{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(63 - i), static_cast<std::uint8_t>(i / 2)};
  }
  for (int colour = 0; colour < 16; ++colour) {
    // Foreground `colour` in column `colour`; background (3 bits, bit 7 is
    // blink) from the same colour's low bits.
    SetCell(state, colour, 0, 0xDC, static_cast<std::uint8_t>(((colour & 7) << 4) | colour));  // lower half block
  }
  const Frame frame = Draw(state, 0);
  for (int colour = 0; colour < 16; ++colour) {
    const int fgEntry = truth::kTextColourDacIndex[static_cast<std::size_t>(colour)];
    const int bgEntry = truth::kTextColourDacIndex[static_cast<std::size_t>(colour & 7)];
    const auto widen = [](int entry) {
      return Rgb8{kWidened[static_cast<std::size_t>(entry)], kWidened[static_cast<std::size_t>(63 - entry)],
                  kWidened[static_cast<std::size_t>(entry / 2)]};
    };
    EXPECT_EQ(frame.At(colour * 9 + 2, 12), widen(fgEntry)) << "foreground " << colour;
    EXPECT_EQ(frame.At(colour * 9 + 2, 2), widen(bgEntry)) << "background " << colour;
  }
}

struct NinthColumnCase {
  std::uint8_t character;
  bool underCursor;
  std::vector<int> foregroundLines;  // lines whose ninth pixel is foreground
};

TEST(VgaCells, NinthColumnRepeatsTheEighthOnlyForLineDrawingCharacters) {
  // Glyph facts of the 8x16 font: 0xB2 has its eighth dot on every line,
  // 0xC0 on line 7, 0xDE on every line, 0xDF on lines 0-6; 0xBF and 0xE0
  // never, so there the cursor's lines (13-14) fill the eighth dot. 0xC7
  // has its seventh dot on every line and its eighth on line 7 only: the
  // ninth repeats the eighth, not the seventh.
  const std::vector<NinthColumnCase> cases = {
      {0xB2, false, {}},
      {0xBF, true, {}},
      {0xC0, false, {7}},
      {0xC7, false, {7}},
      {0xC0, true, {7, 13, 14}},
      {0xDE, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {0xDF, false, {0, 1, 2, 3, 4, 5, 6}},
      {0xDF, true, {0, 1, 2, 3, 4, 5, 6, 13, 14}},
      {0xE0, true, {}},
  };
  const Rgb8 white{255, 255, 255};
  const Rgb8 blue{0, 0, 170};
  for (const NinthColumnCase& c : cases) {
    ScreenState state = BlackScreen();
    SetCell(state, 10, 3, c.character, 0x1F);
    if (c.underCursor) {
      state.cursorCell = 3 * 80 + 10;
      state.cursorStartLine = 0x06;
      state.cursorEndLine = 0x07;
    }
    const Frame frame = Draw(state, 0);
    for (int line = 0; line < 16; ++line) {
      bool expectForeground = false;
      for (int l : c.foregroundLines) expectForeground = expectForeground || l == line;
      EXPECT_EQ(frame.At(10 * 9 + 8, 3 * 16 + line), expectForeground ? white : blue)
          << std::hex << "character 0x" << int{c.character} << (c.underCursor ? " under the cursor" : "") << std::dec
          << ", line " << line;
    }
  }
}

// Frame n starts n * 900 * 449 / 28'322'000 s after program start; the first
// whole microsecond of each frame below, worked out by hand.
struct FrameBoundary {
  std::int64_t firstUs;
  std::int64_t frame;
};
constexpr std::array<FrameBoundary, 11> kFrameBoundaries = {{
    {0, 0},
    {14269, 1},            // 14268.06 us
    {114145, 8},           // 114144.48
    {214021, 15},          // 214020.90
    {228289, 16},          // 228288.96
    {442310, 31},          // 442309.87
    {456578, 32},          // 456577.93
    {998765, 70},          // 998764.21: 70.086 frames a second
    {1013033, 71},         // 1013032.27
    {60039998, 4208},      // 60039997.18, past a minute
    {3599974261, 252310},  // 3599974260.29, near an hour
}};

TEST(VgaTiming, FramesStartAtTheDotClocksBoundaries) {
  for (const FrameBoundary& b : kFrameBoundaries) {
    EXPECT_EQ(vga::FrameNumberAtUs(b.firstUs), b.frame) << b.firstUs;
    if (b.firstUs > 0) {
      EXPECT_EQ(vga::FrameNumberAtUs(b.firstUs - 1), b.frame - 1) << b.firstUs;
    }
    EXPECT_EQ(vga::FrameStartUs(b.frame), b.firstUs) << b.frame;
  }
}

TEST(VgaTiming, FrameBoundariesMatchExactIntegerArithmeticOverTenMinutes) {
  // The first microsecond of frame n, ceil(n * 404100 * 10^6 / 28322000).
  for (std::int64_t n = 1; n < 42'052; n += 7) {
    const std::int64_t first = (n * 404'100 * 1'000'000 + 28'322'000 - 1) / 28'322'000;
    ASSERT_EQ(vga::FrameNumberAtUs(first), n) << n;
    ASSERT_EQ(vga::FrameNumberAtUs(first - 1), n - 1) << n;
    ASSERT_EQ(vga::FrameStartUs(n), first) << n;
  }
}

struct PhaseCase {
  std::int64_t us;
  bool blinkingForegroundShown;
  bool cursorOn;
};

TEST(VgaTiming, BlinkAndCursorPhasesChangeAtFrameBoundaries) {
  const std::vector<PhaseCase> cases = {
      {0, true, true},               // frame 0
      {114144, true, true},          // frame 7, last cursor-on frame
      {114145, true, false},         // frame 8
      {214020, true, false},         // frame 14
      {228288, true, false},         // frame 15, last frame with blinking text shown
      {228289, false, true},         // frame 16: text hidden, cursor back
      {342433, false, true},         // frame 23 (342433.44 us is its end)
      {342434, false, false},        // frame 24
      {456577, false, false},        // frame 31
      {456578, true, true},          // frame 32: both cycles start again
      {60039997, true, false},       // frame 4207 = 32 * 131 + 15
      {60039998, false, true},       // frame 4208
  };
  ScreenState state = BlackScreen();
  SetCell(state, 0, 0, 0xDB, 0x9E);  // blinking yellow block on blue
  SetCell(state, 1, 0, 0x20, 0x0F);  // white on black, under the cursor
  state.cursorCell = 1;
  state.cursorStartLine = 0x05;
  state.cursorEndLine = 0x06;
  const Rgb8 yellow{255, 255, 85}, blue{0, 0, 170}, white{255, 255, 255}, black{0, 0, 0};
  for (const PhaseCase& c : cases) {
    const Frame frame = Draw(state, vga::FrameNumberAtUs(c.us));
    EXPECT_EQ(frame.At(4, 8), c.blinkingForegroundShown ? yellow : blue) << c.us << " us";
    EXPECT_EQ(frame.At(9 + 4, 13), c.cursorOn ? white : black) << c.us << " us";
  }
}

// Whether two frames can look alike, as every frontend asks before it
// draws one: a blinking character and the cursor turn with the frames (the
// character every 16, the cursor every 8) while nothing else changes.
TEST(VgaTiming, FramesOfOneScreenAreTheSamePictureOnlyInTheSamePhases) {
  ScreenState blinking = BlackScreen();
  SetCell(blinking, 10, 5, 'A', 0x8F);  // blinking white on black; the cursor hidden
  ScreenState cursor = BlackScreen();
  SetCell(cursor, 0, 0, ' ', 0x07);  // the cursor drawn in grey
  cursor.cursorStartLine = 0x0D;
  cursor.cursorEndLine = 0x0E;
  const struct {
    const char* what;
    const ScreenState& state;
    std::int64_t frameA, frameB;
    bool same;
  } cases[] = {
      {"blinking, frames 0 and 16", blinking, 0, 16, false}, {"blinking, frames 15 and 16", blinking, 15, 16, false},
      {"blinking, frames 0 and 1", blinking, 0, 1, true},    {"blinking, frames 0 and 32", blinking, 0, 32, true},
      {"cursor, frames 0 and 8", cursor, 0, 8, false},       {"cursor, frames 7 and 8", cursor, 7, 8, false},
      {"cursor, frames 0 and 1", cursor, 0, 1, true},        {"cursor, frames 8 and 15", cursor, 8, 15, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vga::SamePicture(c.state, c.frameA, c.state, c.frameB), c.same) << c.what;
    // The truth the answer stands for: the two frames' pixels.
    EXPECT_EQ(Draw(c.state, c.frameA).pixels == Draw(c.state, c.frameB).pixels, c.same) << c.what;
  }
}

struct CursorShapeCase {
  std::uint8_t startLine;
  std::uint8_t endLine;
  int firstLine;  // -1: no cursor
  int lastLine;
};

TEST(VgaCursor, TheProgramsShapesSitOnLines13And14AndBit5HidesIt) {
  // As DOSBox's VGA BIOS emulation puts the CGA-style shapes in a 16-line
  // cell: 06/07 (the shape at start) and 05/06 (ShowCursor) both become
  // lines 13-14; 0x26/07 (HideCursor) shows nothing.
  const std::vector<CursorShapeCase> cases = {
      {0x06, 0x07, 13, 14},
      {0x05, 0x06, 13, 14},
      {0x26, 0x07, -1, -1},
      {0x25, 0x06, -1, -1},
  };
  const Rgb8 red{170, 0, 0}, black{0, 0, 0};
  for (const CursorShapeCase& c : cases) {
    ScreenState state = BlackScreen();
    SetCell(state, 79, 24, 0x20, 0x04);  // the last cell: red on black
    state.cursorCell = 1999;
    state.cursorStartLine = c.startLine;
    state.cursorEndLine = c.endLine;
    const Frame frame = Draw(state, 3);
    for (int line = 0; line < 16; ++line) {
      const bool on = line >= c.firstLine && line <= c.lastLine;
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(frame.At(711 + x, 384 + line), on ? red : black)
            << std::hex << int{c.startLine} << "/" << int{c.endLine} << std::dec << " line " << line << " x " << x;
      }
      ASSERT_EQ(frame.At(719, 384 + line), black) << "the ninth column of a space stays background";
    }
  }
}

// A small screen drawn independently (from the font's glyph bits and the VGA's
// cell rules, outside this code): colour letters per pixel.
//   row 24: 'A' yellow on blue, 0xC4 white on red, 0xB3 light green on green
//   row 25: 0xDF in colour 7, a space under the cursor (yellow), 0x01
//           blinking in colour 6; DAC entries 7 and 0x14 changed.
const std::vector<std::string> kCornerPicture = {
    "BBBBBBBBBRRRRRRRRRGGGLLGGGG",
    "BBBBBBBBBRRRRRRRRRGGGLLGGGG",
    "BBBYBBBBBRRRRRRRRRGGGLLGGGG",
    "BBYYYBBBBRRRRRRRRRGGGLLGGGG",
    "BYYBYYBBBRRRRRRRRRGGGLLGGGG",
    "YYBBBYYBBRRRRRRRRRGGGLLGGGG",
    "YYBBBYYBBRRRRRRRRRGGGLLGGGG",
    "YYYYYYYBBWWWWWWWWWGGGLLGGGG",
    "YYBBBYYBBRRRRRRRRRGGGLLGGGG",
    "YYBBBYYBBRRRRRRRRRGGGLLGGGG",
    "YYBBBYYBBRRRRRRRRRGGGLLGGGG",
    "YYBBBYYBBRRRRRRRRRGGGLLGGGG",
    "BBBBBBBBBRRRRRRRRRGGGLLGGGG",
    "BBBBBBBBBRRRRRRRRRGGGLLGGGG",
    "BBBBBBBBBRRRRRRRRRGGGLLGGGG",
    "BBBBBBBBBRRRRRRRRRGGGLLGGGG",
    "ggggggggg..................",
    "ggggggggg..................",
    "ggggggggg..........bbbbbb..",
    "ggggggggg.........b......b.",
    "ggggggggg.........b.b..b.b.",
    "ggggggggg.........b......b.",
    "ggggggggg.........b......b.",
    "..................b.bbbb.b.",
    "..................b..bb..b.",
    "..................b......b.",
    "..................b......b.",
    "...................bbbbbb..",
    "...........................",
    ".........YYYYYYYY..........",
    ".........YYYYYYYY..........",
    "...........................",
};

Rgb8 PictureColour(char letter) {
  switch (letter) {
    case 'B': return {0, 0, 170};
    case 'R': return {170, 0, 0};
    case 'G': return {0, 170, 0};
    case 'L': return {85, 255, 85};
    case 'Y': return {255, 255, 85};
    case 'W': return {255, 255, 255};
    case 'g': return {4, 8, 12};     // DAC 7 = 1, 2, 3
    case 'b': return {40, 81, 121};  // DAC 0x14 = 10, 20, 30
    default: return {0, 0, 0};
  }
}

ScreenState CornerState() {
  ScreenState state = BlackScreen();
  state.dac[7] = model::Rgb6{1, 2, 3};
  state.dac[0x14] = model::Rgb6{10, 20, 30};
  state.dac[6] = model::Rgb6{63, 0, 63};  // never used by text colour 6
  SetCell(state, 77, 23, 'A', 0x1E);
  SetCell(state, 78, 23, 0xC4, 0x4F);
  SetCell(state, 79, 23, 0xB3, 0x2A);
  SetCell(state, 77, 24, 0xDF, 0x07);
  SetCell(state, 78, 24, 0x20, 0x0E);
  SetCell(state, 79, 24, 0x01, 0x86);
  SetCell(state, 0, 0, 'A', 0x1E);  // the same 'A' in the first cell
  state.cursorCell = 24 * 80 + 78;
  state.cursorStartLine = 0x05;
  state.cursorEndLine = 0x06;
  return state;
}

// The independently drawn corners on lines [firstLine, endLine), black elsewhere.
Frame CornerPicture(int firstLine, int endLine) {
  Frame expected;  // all black
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 27; ++x) {
      const Rgb8 colour = PictureColour(kCornerPicture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
      if (368 + y >= firstLine && 368 + y < endLine) expected.At(693 + x, 368 + y) = colour;
      if (x < 9 && y < 16 && y >= firstLine && y < endLine) expected.At(x, y) = colour;
    }
  }
  return expected;
}

int WrongPixels(const Frame& frame, const Frame& expected) {
  int wrong = 0;
  for (int y = 0; y < vga::kFrameHeightPx; ++y) {
    for (int x = 0; x < vga::kFrameWidthPx; ++x) {
      if (!(frame.At(x, y) == expected.At(x, y)) && ++wrong <= 10) ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  return wrong;
}

TEST(VgaFrame, WholeFrameEqualsTheIndependentlyDrawnPicture) {
  EXPECT_EQ(WrongPixels(Draw(CornerState(), 3), CornerPicture(0, vga::kFrameHeightPx)), 0);
}

TEST(VgaFrame, ALineRangeIsDrawnFromItsOwnStateAndTheOtherLinesStay) {
  struct Range {
    int first, end;
  };
  // Splits inside the first cell row, inside the corner cells' rows, at a
  // cell row's edge, the last line alone, and nothing.
  const std::vector<Range> ranges = {{0, 400}, {5, 371}, {368, 369}, {375, 384}, {384, 400}, {399, 400}, {200, 200}};
  for (const Range& r : ranges) {
    Frame frame = Draw(BlackScreen(), 3);
    vga::RasteriseLines(CornerState(), 3, r.first, r.end, frame);
    EXPECT_EQ(WrongPixels(frame, CornerPicture(r.first, r.end)), 0) << "lines " << r.first << " to " << r.end;
  }
}

TEST(VgaState, CaptureTakesCellsDacCursorLocationAndShapeFromTheMachine) {
  test::ModelledPc pc;
  pc::StoreCell(1234, 0xC4, 0x8C);
  pc.SetDacEntry(0x3F, model::Rgb6{1, 2, 3});
  pc.MoveShownCursor(1999);
  pc::SetCursorShape(0x05, 0x06);
  const ScreenState state = vga::CaptureState(pc.machine);
  EXPECT_EQ(state.cells[1234 * 2], 0xC4);
  EXPECT_EQ(state.cells[1234 * 2 + 1], 0x8C);
  EXPECT_EQ(state.dac[0x3F], (model::Rgb6{1, 2, 3}));
  EXPECT_EQ(state.dac[0x14], model::TextModePaletteEntry(0x14));
  EXPECT_EQ(state.cursorCell, 1999);
  EXPECT_EQ(state.cursorStartLine, 0x05);
  EXPECT_EQ(state.cursorEndLine, 0x06);
}

}  // namespace
