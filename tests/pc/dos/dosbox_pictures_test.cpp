// DOSBox's own pictures of KORVEX.COM against korvex-record's PNG of the
// modelled card at the same moment: a moment of logo and drips, and the
// final credits screen, on each of DOSBox's display adapters. DOSBox takes
// them with its screenshot key under the X server of $DISPLAY (the test runs
// inside tests/support/xvfb.sh's Xvfb), drawing without scaling or aspect
// correction, so that each of its pixels is one of the card's.
//
// Where DOSBox is not the card, the test says so and compares with the card:
// - colours: on machine=vgaonly DOSBox draws text in 16-bit RGB565 and
//   widens it again for the screenshot, so 0xAA red or blue comes back 0xAD
//   and 0x55 comes back 0x52 (green keeps six bits: 0x55 and 0xAA survive);
//   a table below maps our colours to DOSBox's. Its EGA and CGA pictures
//   are 8-bit with the palette's exact colours;
// - fonts: DOSBox's glyphs of a few characters are not the card ROM's; those
//   cells are named per card, checked against the ROM's rows in our font
//   table instead, and their differing pixels counted;
// - the Hercules card: DOSBox draws 8-dot cells (the card's are 9 dots, 720
//   pixels a line), in white (its first monochrome palette; ours is the
//   green of its third), and puts the cursor on lines 11-12 of the cell (the
//   BIOS loads the shape as given: lines 5-6); so there the cells lit are
//   compared, not the pixels.
// The drip cells of the logo-and-drips moment are left out (the drips run
// at DOSBox's pace, not the recorder's), as is the cursor's cell (its blink
// phase at the screenshot is DOSBox's).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "host/vga/card.h"
#include "pc/dos/dosbox_run.h"
#include "pc/dos/recorder_run.h"
#include "pc/model/adapter.h"
#include "pc/model/vga_dac.h"
#include "support/png_reader.h"

namespace dos_test {
namespace {

using images::Image;
using vga::Rgb8;

constexpr double kDripsStartMs = 621.850;
constexpr double kClosingStartMs = 3521.850;
constexpr double kDripsMomentMs = 2500;
// DOSBox's moment: this long after the batch starts KORVEX.COM, without a
// key, so that the drips go on until the test types one.
constexpr int kDripsMomentDelayMs = 3000;
// The credits stand: the batch keeps them until a new keystroke.
constexpr int kFinalDelayMs = 1000;
// After the key in the drips, the booted intro's end: a pass, the closing
// transition and a margin.
constexpr int kBootEndDelayMs = 5000;

// RGB565 and back, as DOSBox 0.74 draws and saves text: five bits of red and
// blue, six of green, each widened by repeating its top bits.
struct Rounding {
  std::uint8_t ours;
  std::uint8_t redOrBlue;
  std::uint8_t green;
};
constexpr Rounding kRgb565[] = {{0x00, 0x00, 0x00}, {0x55, 0x52, 0x55}, {0xAA, 0xAD, 0xAA}, {0xFF, 0xFF, 0xFF}};

bool DosBoxColour(Rgb8 ours, bool rgb565, Rgb8& dosbox) {
  int found = 0;
  for (const Rounding& level : kRgb565) {
    if (ours.red == level.ours) dosbox.red = rgb565 ? level.redOrBlue : level.ours, ++found;
    if (ours.green == level.ours) dosbox.green = rgb565 ? level.green : level.ours, ++found;
    if (ours.blue == level.ours) dosbox.blue = rgb565 ? level.redOrBlue : level.ours, ++found;
  }
  return found == 3;
}

bool Lit(Rgb8 pixel) { return pixel.red != 0 || pixel.green != 0 || pixel.blue != 0; }

struct PictureCase {
  const char* machine;  // DOSBox's machine=
  const char* adapter;  // korvex-record's --adapter
  // DOSBox's cell in its screenshot.
  int dosboxCellWidth;
  int dosboxLinesPerLine;  // the CGA's 200 lines come out doubled
  bool rgb565;             // DOSBox's colours rounded (vgaonly)
  bool litCellsOnly;       // the Hercules card: see above
  // Characters the intro shows whose glyph in DOSBox's font is not the
  // card ROM's.
  std::set<std::uint8_t> dosboxFontDiffers;
};

// DOSBox's 8x16 is not IBM's VGA font: it differs in 30 glyphs, among them
// '0', 'M', 'T', 'V'-'Z', 'm', 'v', 'w' and 'x' (the Linux console's
// classic 8x16 table has them as IBM's), of which the intro shows 'm', 'v'
// and 'x'. Its 8x14 is the EGA BIOS's, the ROM's but for the Greek letters,
// which the intro does not show. Its CGA text is the BIOS's 8x8 graphics
// font, not the card's character ROM: of the glyphs where they part (0x05,
// 0x06, 0x0F, '2', ';', 'S' and the Greek letters) the intro shows ';'.
const PictureCase kCases[] = {
    {"vgaonly", "vga", 9, 1, true, false, {'m', 'v', 'x'}},
    {"ega", "ega", 8, 1, false, false, {}},
    {"cga", "cga", 8, 2, false, false, {';'}},
    {"hercules", "hercules", 8, 1, false, true, {}},
};

struct Counts {
  int pixels = 0;         // differing pixels outside the masks and the named glyphs
  int cells = 0;          // cells holding them
  int namedPixels = 0;    // differing pixels in the named glyphs' cells
  int namedCells = 0;
  std::set<std::uint8_t> namedCharacters;  // of those cells that differ
  std::set<std::uint8_t> characters;  // of the differing cells
};

// One picture pair, cell by cell. `screen` is the modelled text (character,
// attribute) at that moment.
Counts Compare(const PictureCase& card, const Image& ours, const Image& dosbox, const std::vector<std::uint8_t>& screen,
               const std::set<int>& masked) {
  const vga::Card& look = vga::CardFor(*model::AdapterNamed(card.adapter));
  // The colours as they stand at both moments: the DAC at full brightness.
  vga::ScreenState state;
  model::VgaDac dac;
  dac.LoadTextModePalette();
  state.dac = dac.Entries();
  const vga::AttributeLooks looks = look.looks(state);
  Counts counts;
  for (int cell = 0; cell < 2000; ++cell) {
    if (masked.count(cell) != 0) continue;
    const std::uint8_t character = screen[static_cast<std::size_t>(2 * cell)];
    const int column = cell % 80;
    const int row = cell / 80;
    int differing = 0;
    bool oursLit = false;
    bool dosboxLit = false;
    for (int line = 0; line < look.cellHeightPx; ++line) {
      const int y = row * look.cellHeightPx + line;
      for (int x = 0; x < look.cellWidthPx; ++x) {
        const Rgb8 our = ours.At(column * look.cellWidthPx + x, y);
        oursLit = oursLit || Lit(our);
        if (card.litCellsOnly) continue;
        const Rgb8 their = dosbox.At(column * card.dosboxCellWidth + x, y * card.dosboxLinesPerLine);
        Rgb8 expected;
        EXPECT_TRUE(DosBoxColour(our, card.rgb565, expected)) << "colour outside the table at " << x << "," << y;
        if (!(expected == their)) ++differing;
      }
      if (card.litCellsOnly) {
        for (int x = 0; x < card.dosboxCellWidth; ++x) {
          dosboxLit = dosboxLit || Lit(dosbox.At(column * card.dosboxCellWidth + x, y));
        }
      }
    }
    if (card.litCellsOnly) {
      if (oursLit != dosboxLit) {
        ++counts.cells;
        counts.characters.insert(character);
      }
      continue;
    }
    if (card.dosboxFontDiffers.count(character) != 0) {
      // The ROM's rows instead: the eight dots and the ninth-column rule.
      const Rgb8 background = looks[screen[static_cast<std::size_t>(2 * cell + 1)]].background;
      for (int line = 0; line < look.cellHeightPx; ++line) {
        const std::uint8_t bits = look.font.Row(character, line);
        for (int x = 0; x < look.cellWidthPx; ++x) {
          const bool dot = x < 8 ? ((bits >> (7 - x)) & 1) != 0 : (character >= 0xC0 && character <= 0xDF && (bits & 1) != 0);
          const bool lit = !(ours.At(column * look.cellWidthPx + x, row * look.cellHeightPx + line) == background);
          EXPECT_EQ(lit, dot) << "cell " << cell << " (" << character << ") line " << line << " dot " << x;
        }
      }
      counts.namedPixels += differing;
      if (differing != 0) ++counts.namedCells, counts.namedCharacters.insert(character);
      continue;
    }
    if (differing != 0) {
      counts.pixels += differing;
      ++counts.cells;
      counts.characters.insert(character);
    }
  }
  return counts;
}

std::string Characters(const std::set<std::uint8_t>& characters) {
  std::string text;
  for (std::uint8_t character : characters) {
    char code[8];
    std::snprintf(code, sizeof code, " %02X", character);
    text += code;
  }
  return text;
}

class DosBoxPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DosBoxPictureTest, DosBoxsScreenshotsAreTheModelledCardsPictures) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside an X server (tests/support/xvfb.sh)";
  const PictureCase& card = GetParam();
  const DosBoxOutcome outcome =
      RunDosBox(std::string("Pictures") + card.machine,
                {.machine = card.machine,
                 .commands = {"echo x >START.TXT", "KORVEX", "echo x >SHOT.TXT", "WAIT"},
                 .screenshots = {{"START.TXT", kDripsMomentDelayMs, "x"}, {"SHOT.TXT", kFinalDelayMs, "x"}}});
  ASSERT_TRUE(outcome.ran) << "DOSBox did not run the batch to its end:\n" << outcome.log;
  ASSERT_EQ(outcome.screenshots.size(), 2u);
  ASSERT_FALSE(outcome.screenshots[0].empty()) << "no screenshot of the drips";
  ASSERT_FALSE(outcome.screenshots[1].empty()) << "no screenshot of the credits";

  const std::string adapter = std::string("--adapter ") + card.adapter;
  const std::string dripsPng = outcome.folder + "/drips.png";
  const std::string finalPng = outcome.folder + "/final.png";
  const Recording run = Record(outcome.folder,
                               {adapter, "--png-at " + std::to_string(kDripsMomentMs), "--png " + dripsPng}, true);
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(Record(outcome.folder, {adapter, "--png " + finalPng}).exitCode, 0);

  std::set<int> dripCells;
  for (const TraceCell& stored : run.cells) {
    if (stored.timeMs >= kDripsStartMs && stored.timeMs < kClosingStartMs) dripCells.insert(stored.cell);
  }
  ASSERT_FALSE(dripCells.empty());
  const int cursorCell = run.cursorRow * 80 + run.cursorColumn;
  std::set<int> dripMask = dripCells;
  dripMask.insert(cursorCell);

  const vga::Card& look = vga::CardFor(*model::AdapterNamed(card.adapter));
  struct Moment {
    const char* name;
    const std::string& ours;
    const std::string& dosbox;
    std::vector<std::uint8_t> screen;
    std::set<int> masked;
  };
  const Moment moments[] = {
      {"logo and drips", dripsPng, outcome.screenshots[0], ScreenAt(run, kDripsMomentMs), dripMask},
      {"credits", finalPng, outcome.screenshots[1], run.screen, {cursorCell}},
  };
  for (const Moment& moment : moments) {
    const Image ours = test::ReadPng(moment.ours);
    const Image dosbox = test::ReadPng(moment.dosbox);
    ASSERT_EQ(ours.widthPx, look.FrameWidthPx());
    ASSERT_EQ(ours.heightPx, look.FrameHeightPx());
    // DOSBox's difference on the Hercules card: 8-dot cells, 640 pixels.
    ASSERT_EQ(dosbox.widthPx, 80 * card.dosboxCellWidth) << moment.name;
    ASSERT_EQ(dosbox.heightPx, look.FrameHeightPx() * card.dosboxLinesPerLine) << moment.name;
    const Counts counts = Compare(card, ours, dosbox, moment.screen, moment.masked);
    std::cout << card.machine << ", " << moment.name << ": " << counts.pixels << " pixels in " << counts.cells
              << " cells differ (characters" << Characters(counts.characters) << "); " << counts.namedPixels
              << " pixels in " << counts.namedCells << " cells of the glyphs DOSBox draws otherwise (characters"
              << Characters(counts.namedCharacters) << ")\n";
    EXPECT_EQ(counts.pixels, 0) << moment.name << ": characters" << Characters(counts.characters);
    EXPECT_EQ(counts.cells, 0) << moment.name;
  }
  if (card.litCellsOnly) {
    // DOSBox's other difference on the Hercules card: the cursor on lines
    // 11-12, where the card's BIOS loads the shape as given, lines 5-6 (if
    // either picture caught it in its on phase).
    const Image ours = test::ReadPng(finalPng);
    const Image dosbox = test::ReadPng(outcome.screenshots[1]);
    for (int line = 0; line < look.cellHeightPx; ++line) {
      const int y = run.cursorRow * look.cellHeightPx + line;
      for (int x = 0; x < card.dosboxCellWidth; ++x) {
        if (Lit(dosbox.At(run.cursorColumn * card.dosboxCellWidth + x, y))) {
          EXPECT_TRUE(line == 11 || line == 12) << "DOSBox's cursor on line " << line;
        }
        if (Lit(ours.At(run.cursorColumn * look.cellWidthPx + x, y))) {
          EXPECT_TRUE(line == 5 || line == 6) << "our cursor on line " << line;
        }
      }
    }
  }
}

// KORVEX.IMG booted by DOSBox's own BIOS, with no DOS (`boot`): a key in
// the drips, and the credits as the modelled VGA draws them.
TEST(DosBoxBootPictureTest, TheFloppyBootsToTheModelledCardsFinalPicture) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run inside an X server (tests/support/xvfb.sh)";
  const PictureCase& card = kCases[0];
  std::ifstream in(KORVEX_FLOPPY_PATH, std::ios::binary);
  const std::vector<std::uint8_t> floppy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // KORVEX.COM is in the folder from the start: the times count from then.
  const DosBoxOutcome outcome = RunDosBox(
      "PicturesBoot",
      {.machine = card.machine,
       .commands = {"boot KORVEX.IMG"},
       .screenshots = {{"KORVEX.COM", kDripsMomentDelayMs, "x"}, {"KORVEX.COM", kBootEndDelayMs, ""}},
       .endsWithTheScreenshots = true},
      {{"KORVEX.IMG", floppy}});
  ASSERT_TRUE(outcome.ran) << "DOSBox took no screenshots:\n" << outcome.log;
  const std::string finalPng = outcome.folder + "/final.png";
  const Recording run = Record(outcome.folder, {"--png " + finalPng}, true);
  ASSERT_EQ(run.exitCode, 0);
  const Image ours = test::ReadPng(finalPng);
  const Image dosbox = test::ReadPng(outcome.screenshots[1]);
  ASSERT_EQ(dosbox.widthPx, ours.widthPx);
  ASSERT_EQ(dosbox.heightPx, ours.heightPx);
  const Counts counts = Compare(card, ours, dosbox, run.screen, {run.cursorRow * 80 + run.cursorColumn});
  std::cout << "boot, credits: " << counts.pixels << " pixels in " << counts.cells << " cells differ; "
            << counts.namedPixels << " pixels in " << counts.namedCells
            << " cells of the glyphs DOSBox draws otherwise (characters" << Characters(counts.namedCharacters) << ")\n";
  EXPECT_EQ(counts.pixels, 0) << "characters" << Characters(counts.characters);
  EXPECT_EQ(counts.cells, 0);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosBoxPictureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PictureCase>& param) { return param.param.machine; });

}  // namespace
}  // namespace dos_test
