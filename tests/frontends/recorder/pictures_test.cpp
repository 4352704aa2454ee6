// The recorder's PNG and GIF, read back with libpng's and giflib's own
// decoders: the VGA's frame timing, the cursor's scan lines, the GIF's
// frames every 20 ms of virtual time ending on the final screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/images/image.h"
#include "support/png_reader.h"
#include "support/scratch_folder.h"
#include "support/gif_decoder.h"

namespace {

using test::ReadPng;
using test::Scratch;
using images::Image;
using vga::Rgb8;

bool Record(const std::string& arguments) {
  return std::system((std::string(KORVEX_RECORD_PATH) + " " + arguments).c_str()) == 0;
}

struct Gif {
  int widthPx = 0, heightPx = 0;
  bool loops = false;
  std::vector<int> delaysCs;
  std::map<int, Image> shownAtCs;  // the picture a viewer shows at those times
  Image last;
};

// The pictures a viewer shows at the times asked for (centiseconds from the
// start), each frame laid over the ones before.
Gif ReadGif(const std::string& path, const std::vector<int>& timesCs) {
  const gif_test::Decoded decoded = gif_test::DecodeFile(path);
  Gif gif;
  gif.widthPx = decoded.widthPx;
  gif.heightPx = decoded.heightPx;
  gif.loops = decoded.loops;
  int startCs = 0;
  for (const gif_test::DecodedFrame& frame : decoded.frames) {
    for (int t : timesCs) {
      if (t >= startCs && t < startCs + frame.delayCs) gif.shownAtCs[t] = frame.shown;
    }
    gif.delaysCs.push_back(frame.delayCs);
    startCs += frame.delayCs;
    gif.last = frame.shown;
  }
  return gif;
}

constexpr Rgb8 kBlack{0, 0, 0};
constexpr Rgb8 kLightGrey{0xAA, 0xAA, 0xAA};  // text colour 7 of the default palette

TEST(RecorderPng, CursorOnItsScanLinesInTheVgasBlinkPhase) {
  Scratch scratch;
  // After the credits the cursor is visible at column 1, row 12, over a
  // blank cell of attribute 07. Frame 288 of 70.086 Hz starts at 4109.201 ms:
  // frames 280-287 are the cursor's dark half, 288-295 its lit half, and frame
  // 296 starts at 4223.353 ms.
  const struct {
    const char* atMs;  // nullptr: the exit, 4033.850 ms, frame 282
    bool lit;
  } cases[] = {{nullptr, false}, {"4109.2", false}, {"4109.3", true}, {"4223.3", true}, {"4223.4", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.atMs != nullptr ? c.atMs : "exit");
    const std::string png = scratch / "p.png";
    ASSERT_TRUE(Record("--png " + png + (c.atMs != nullptr ? std::string(" --png-at ") + c.atMs : "")));
    const Image image = ReadPng(png);
    ASSERT_EQ(image.widthPx, 720);
    ASSERT_EQ(image.heightPx, 400);
    const int top = 11 * 16;
    for (int line = 0; line < 16; ++line) {
      for (int x = 0; x < 9; ++x) {
        const bool cursor = c.lit && x < 8 && (line == 13 || line == 14);
        ASSERT_EQ(image.At(x, top + line), cursor ? kLightGrey : kBlack) << "x " << x << " line " << line;
      }
    }
  }
}

TEST(RecorderGif, AFrameEvery20msEndingOnTheFinalScreenAfterTheExit) {
  Scratch scratch;
  const std::string gifPath = scratch / "run.gif";
  ASSERT_TRUE(Record("--gif " + gifPath));
  // Moments around the start-up's end (109.850 ms), inside the fill phase and
  // the pass, and the last frame time before the exit at 4033.850 ms.
  const std::vector<int> timesCs = {0, 10, 12, 150, 250, 352, 402};
  const Gif gif = ReadGif(gifPath, timesCs);
  EXPECT_EQ(gif.widthPx, 720);
  EXPECT_EQ(gif.heightPx, 400);
  EXPECT_TRUE(gif.loops) << "a GIF repeats unless told --gif-once";
  ASSERT_GE(gif.delaysCs.size(), 100u);
  EXPECT_EQ(gif.delaysCs.back(), 100);
  int runCs = 0;
  for (std::size_t i = 0; i + 1 < gif.delaysCs.size(); ++i) runCs += gif.delaysCs[i];
  EXPECT_EQ(runCs, 404) << "4033.850 ms rounded up to 20 ms";
  for (int t : timesCs) {
    SCOPED_TRACE(t);
    const std::string png = scratch / ("at" + std::to_string(t) + ".png");
    ASSERT_TRUE(Record("--png " + png + " --png-at " + std::to_string(t * 10)));
    ASSERT_EQ(gif.shownAtCs.count(t), 1u);
    EXPECT_TRUE(gif.shownAtCs.at(t) == ReadPng(png));
  }
  ASSERT_TRUE(Record("--png " + (scratch / "end.png") + " --png-at 4040"));
  EXPECT_TRUE(gif.last == ReadPng(scratch / "end.png"));
  EXPECT_FALSE(gif.shownAtCs.at(10) == gif.shownAtCs.at(12)) << "the opening transition began in between";
}

TEST(RecorderGif, SizesLoopAndARunWithoutTime) {
  Scratch scratch;
  ASSERT_TRUE(Record("--screen logo --gif-once --scale 2 --aspect --gif " + (scratch / "g.gif") + " --png " +
                     (scratch / "p.png")));
  const Gif gif = ReadGif(scratch / "g.gif", {});
  EXPECT_FALSE(gif.loops) << "--gif-once: no NETSCAPE2.0 extension";
  EXPECT_EQ(gif.widthPx, 1440);
  EXPECT_EQ(gif.heightPx, 1080);
  EXPECT_EQ(gif.delaysCs, std::vector<int>{100}) << "the screen is shown at time 0 and the run ends there";
  EXPECT_TRUE(gif.last == ReadPng(scratch / "p.png"));
  ASSERT_TRUE(Record("--screen logo --scale 3 --png " + (scratch / "p3.png")));
  const Image big = ReadPng(scratch / "p3.png");
  EXPECT_EQ(big.widthPx, 2160);
  EXPECT_EQ(big.heightPx, 1200);
}

// The README's pictures, each made by the command the README gives.
TEST(RecorderPng, TheReadmesPicturesAreWhatTheRecorderDraws) {
  struct Picture {
    const char* file;  // in docs/images
    const char* options;
    int widthPx, heightPx;
  };
  const Picture pictures[] = {{"logo-drips.png", "--png-at 2500 --aspect", 720, 540},
                              {"adapters.png", "--png-at 2500 --aspect --side-by-side", 2768, 540}};
  for (const Picture& picture : pictures) {
    Scratch scratch;
    ASSERT_TRUE(Record(std::string(picture.options) + " --png " + (scratch / "made.png")));
    const Image committed = ReadPng(std::string(KORVEX_SOURCE_DIR) + "/docs/images/" + picture.file);
    EXPECT_EQ(committed.widthPx, picture.widthPx) << picture.file;
    EXPECT_EQ(committed.heightPx, picture.heightPx) << picture.file;
    EXPECT_TRUE(committed == ReadPng(scratch / "made.png"))
        << "make it again: korvex-record " << picture.options << " --png docs/images/" << picture.file;
  }
}

// The same moment on the four kinds of card: the VGA's picture first, as a
// run of its own draws it, then a 16-pixel grey stripe before each of the
// EGA's, the CGA's and the MDA's, every one centred in the VGA's height.
TEST(RecorderPng, SideBySideIsTheVgaThenTheOtherCards) {
  Scratch scratch;
  ASSERT_TRUE(Record("--png-at 2500 --side-by-side --png " + (scratch / "row.png")));
  ASSERT_TRUE(Record("--png-at 2500 --png " + (scratch / "vga.png")));
  const Image row = ReadPng(scratch / "row.png");
  const Image vgaAlone = ReadPng(scratch / "vga.png");
  ASSERT_EQ(row.widthPx, 720 + 16 + 640 + 16 + 640 + 16 + 720);
  ASSERT_EQ(row.heightPx, 400);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 720; ++x) ASSERT_EQ(row.At(x, y), vgaAlone.At(x, y)) << x << "," << y;
  }
  for (int stripe : {720, 720 + 16 + 640, 720 + 16 + 640 + 16 + 640}) {
    for (int y : {0, 399}) EXPECT_EQ(row.At(stripe, y), (Rgb8{0x40, 0x40, 0x40})) << stripe;
  }
  // Above and below the EGA's 350 lines and the CGA's 200: black.
  EXPECT_EQ(row.At(736 + 100, 24), Rgb8{});
  EXPECT_EQ(row.At(736 + 656 + 100, 99), Rgb8{});
}

// Each adapter's picture at its own size, also stretched to 4:3, in the PNG
// and the GIF alike.
TEST(RecorderPng, EachAdapterAtItsSize) {
  struct Case {
    const char* adapter;
    int widthPx, heightPx, aspectHeightPx;
  };
  const Case cases[] = {{"vga", 720, 400, 540},
                        {"ega", 640, 350, 480},
                        {"cga", 640, 200, 480},
                        {"mda", 720, 350, 540},
                        {"hercules", 720, 350, 540}};
  for (const Case& c : cases) {
    Scratch scratch;
    const std::string adapter = std::string("--adapter ") + c.adapter + " --png-at 2500 ";
    ASSERT_TRUE(Record(adapter + "--png " + (scratch / "p.png")));
    ASSERT_TRUE(Record(adapter + "--aspect --scale 2 --png " + (scratch / "a.png")));
    const Image plain = ReadPng(scratch / "p.png");
    const Image aspect = ReadPng(scratch / "a.png");
    EXPECT_EQ(plain.widthPx, c.widthPx) << c.adapter;
    EXPECT_EQ(plain.heightPx, c.heightPx) << c.adapter;
    EXPECT_EQ(aspect.widthPx, 2 * c.widthPx) << c.adapter;
    EXPECT_EQ(aspect.heightPx, 2 * c.aspectHeightPx) << c.adapter;
  }
  Scratch scratch;
  ASSERT_TRUE(Record("--adapter cga --screen logo --aspect --gif " + (scratch / "g.gif")));
  const Gif gif = ReadGif(scratch / "g.gif", {});
  EXPECT_EQ(gif.widthPx, 640);
  EXPECT_EQ(gif.heightPx, 480);
}

// 250 ms into a run the flash's bright white full blocks are half faded out
// on the VGA; the EGA and the CGA have no DAC, so they show them in full
// white. At that moment and halfway through the logo's fade-in every pixel
// of every card but the VGA is one of the card's own colours (the
// monochrome cards: black and their two greens).
TEST(RecorderPng, NoFadeWithoutADac) {
  struct Case {
    const char* adapter;
    std::optional<Rgb8> flash;  // what every pixel shows at 250 ms
    std::vector<Rgb8> colours;  // every colour the card can show
  };
  std::vector<Rgb8> sixteen;
  for (std::uint32_t rgb : {0x000000u, 0x0000AAu, 0x00AA00u, 0x00AAAAu, 0xAA0000u, 0xAA00AAu, 0xAA5500u, 0xAAAAAAu,
                            0x555555u, 0x5555FFu, 0x55FF55u, 0x55FFFFu, 0xFF5555u, 0xFF55FFu, 0xFFFF55u, 0xFFFFFFu}) {
    sixteen.push_back(Rgb8{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb)});
  }
  const std::vector<Rgb8> green = {Rgb8{}, Rgb8{0, 0x9A, 0}, Rgb8{0, 0xFF, 0}};
  const Case cases[] = {{"ega", Rgb8{0xFF, 0xFF, 0xFF}, sixteen},
                        {"cga", Rgb8{0xFF, 0xFF, 0xFF}, sixteen},
                        {"mda", std::nullopt, green},
                        {"hercules", std::nullopt, green}};
  Scratch scratch;
  ASSERT_TRUE(Record("--png-at 250 --png " + (scratch / "vga.png")));
  const Image vga = ReadPng(scratch / "vga.png");
  EXPECT_NE(vga.At(0, 0), (Rgb8{0xFF, 0xFF, 0xFF}));
  EXPECT_NE(vga.At(0, 0), Rgb8{});
  for (const Case& c : cases) {
    for (const char* ms : {"250", "500"}) {
      const std::string path = scratch / (std::string(c.adapter) + ms + ".png");
      ASSERT_TRUE(Record(std::string("--adapter ") + c.adapter + " --png-at " + ms + " --png " + path));
      const Image picture = ReadPng(path);
      ASSERT_GT(picture.pixels.size(), 0u);
      for (const Rgb8& pixel : picture.pixels) {
        ASSERT_NE(std::find(c.colours.begin(), c.colours.end(), pixel), c.colours.end())
            << c.adapter << " " << ms << ": " << int{pixel.red} << "," << int{pixel.green} << "," << int{pixel.blue};
        if (c.flash && std::string(ms) == "250") {
          ASSERT_EQ(pixel, *c.flash) << c.adapter;
        }
      }
    }
  }
}

}  // namespace
