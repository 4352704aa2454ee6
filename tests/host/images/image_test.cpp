/*
 * Checks how frames are scaled into images and how images are joined in a row. The scaling tests
 * mostly start from a frame whose colours encode their own position, so a pixel taken from the
 * wrong place shows up as a wrong colour. They compare the output with the source pixel that
 * integer division picks, first for plain factors, then for the 4:3 stretch, which only repeats
 * rows. The joining test compares a small result with a picture drawn in letters.
 */
#include "host/images/image.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using vga::Frame;
using vga::Rgb8;

// Every pixel a colour of its own position.
Frame PositionFrame() {
  // The low bytes of x and y go into red and green, the bits above them into the two halves of
  // blue, so no two positions share a colour. Pixel (700, 300) gives red 188, green 44 and blue 2
  // | 16 = 18.
  Frame frame;
  for (int y = 0; y < vga::kFrameHeightPx; ++y) {
    for (int x = 0; x < vga::kFrameWidthPx; ++x) {
      frame.At(x, y) = Rgb8{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                            static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4))};
    }
  }
  return frame;
}

TEST(VgaScale, EachPixelBecomesAFactorByFactorSquare) {
  const Frame frame = PositionFrame();
  for (int factor : {1, 3}) {
    const images::Image image = images::ScaleFrame(frame, {factor, false});
    ASSERT_EQ(image.widthPx, 720 * factor);
    ASSERT_EQ(image.heightPx, 400 * factor);
    for (int y = 0; y < image.heightPx; ++y) {
      for (int x = 0; x < image.widthPx; ++x) {
        // Division drops the remainder: at factor 3, output columns 3 to 5 all read frame column
        // 1. ASSERT stops at the first mismatch instead of reporting up to millions.
        ASSERT_EQ(image.At(x, y), frame.At(x / factor, y / factor)) << factor << ": " << x << "," << y;
      }
    }
  }
}

TEST(VgaScale, AspectStretchesFourHundredRowsToFiveHundredFortyByRepeatingRows) {
  const Frame frame = PositionFrame();
  const images::Image image = images::ScaleFrame(frame, {1, true});
  ASSERT_EQ(image.widthPx, 720);
  ASSERT_EQ(image.heightPx, 540);
  // Output row -> frame row, nearest neighbour: floor(y * 400 / 540).
  constexpr std::array<std::array<int, 2>, 10> kRows = {
      {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {538, 398}, {539, 399}}};
  for (const auto& [outRow, frameRow] : kRows) {
    for (int x = 0; x < 720; ++x) ASSERT_EQ(image.At(x, outRow), frame.At(x, frameRow)) << outRow << " x " << x;
  }
  // Every frame row appears, 140 of them twice, in order.
  int repeats = 0;
  int expectedRow = 0;
  for (int y = 0; y < 540; ++y) {
    // Undoes the packing of PositionFrame: frame row 300 has green 44 and a high blue half of 1,
    // giving 44 + 256. Column 0 leaves the low half of blue at zero.
    const int row = image.At(0, y).green | ((image.At(0, y).blue >> 4) << 8);
    // expectedRow is the next row not yet seen, so one less is the row just shown. Anything else
    // must be the next row, which catches skipped and reordered ones.
    if (y > 0 && row == expectedRow - 1) {
      ++repeats;
    } else {
      ASSERT_EQ(row, expectedRow) << "output row " << y;
      ++expectedRow;
    }
  }
  EXPECT_EQ(expectedRow, 400);
  EXPECT_EQ(repeats, 140);

  const images::Image twice = images::ScaleFrame(frame, {2, true});
  EXPECT_EQ(twice.widthPx, 1440);
  EXPECT_EQ(twice.heightPx, 1080);
  EXPECT_EQ(twice.At(1439, 1079), frame.At(719, 399));
  EXPECT_EQ(twice.At(3, 2), frame.At(1, 0));  // 2 * 400 / 1080 = 0.74
  EXPECT_EQ(twice.At(3, 3), frame.At(1, 1));  // 3 * 400 / 1080 = 1.11
}

TEST(VgaScale, AnImageScaledIntoAgainHoldsOnlyTheNewPictureAtItsSize) {
  const Frame frame = PositionFrame();
  Frame dark;
  images::Image image;
  // Leaves 2160x1620 pixels behind, so the first pass must shrink the image and the second must
  // grow it again.
  images::ScaleFrame(dark, {3, true}, image);  // larger, and other pixels
  for (int factor : {1, 2}) {
    images::ScaleFrame(frame, {factor, false}, image);
    ASSERT_EQ(image.widthPx, 720 * factor);
    ASSERT_EQ(image.heightPx, 400 * factor);
    ASSERT_EQ(image.pixels.size(), 720u * 400u * static_cast<unsigned>(factor * factor));
    for (int y = 0; y < image.heightPx; ++y) {
      for (int x = 0; x < image.widthPx; ++x) {
        ASSERT_EQ(image.At(x, y), frame.At(x / factor, y / factor)) << factor << ": " << x << "," << y;
      }
    }
  }
}

// The other cards' frames to a 4:3 shape: 640x350 and 640x200 become
// 640x480 (rows floor(y * 350 / 480), floor(y * 200 / 480)), 720x350 becomes
// 720x540.
TEST(VgaScale, EveryCardsFrameToFourThirds) {
  struct Case {
    int widthPx, heightPx, aspectHeightPx;
    std::array<std::array<int, 2>, 4> rows;  // output row -> frame row
  };
  const Case cases[] = {
      {640, 350, 480, {{{0, 0}, {2, 1}, {3, 2}, {479, 349}}}},
      {640, 200, 480, {{{0, 0}, {2, 0}, {3, 1}, {479, 199}}}},
      {720, 350, 540, {{{0, 0}, {2, 1}, {3, 1}, {539, 349}}}},
  };
  for (const Case& c : cases) {
    Frame frame;
    frame.widthPx = c.widthPx;
    frame.heightPx = c.heightPx;
    // The size fields are set by hand, so the pixel store has to be resized to match before At is
    // used.
    frame.pixels.assign(static_cast<std::size_t>(c.widthPx * c.heightPx), Rgb8{});
    // Only the last column is marked. Green wraps after 255, so rows 93 and 349 look alike, but
    // neighbouring rows still differ.
    for (int y = 0; y < c.heightPx; ++y) frame.At(c.widthPx - 1, y) = Rgb8{static_cast<std::uint8_t>(y), 1, 2};
    const images::Image image = images::ScaleFrame(frame, {1, true});
    ASSERT_EQ(image.widthPx, c.widthPx);
    ASSERT_EQ(image.heightPx, c.aspectHeightPx);
    for (const auto& [outRow, frameRow] : c.rows) {
      EXPECT_EQ(image.At(c.widthPx - 1, outRow), frame.At(c.widthPx - 1, frameRow)) << c.heightPx << " row " << outRow;
    }
    EXPECT_EQ(images::ScaleFrame(frame, {2, true}).heightPx, 2 * c.aspectHeightPx);
    EXPECT_EQ(images::ScaleFrame(frame, {2, false}).heightPx, 2 * c.heightPx);
  }
}

// Width is 3 + 1 + 2 = 6 and height is that of the taller image. The two spare rows beside the
// lower one are split into one above and one below.
TEST(SideBySide, LeftToRightCentredOnBlackBetweenStripes) {
  images::Image tall(3, 4);
  images::Image low(2, 2);
  for (Rgb8& pixel : tall.pixels) pixel = Rgb8{9, 9, 9};
  for (Rgb8& pixel : low.pixels) pixel = Rgb8{5, 5, 5};
  const images::Image row = images::SideBySide({tall, low}, 1, Rgb8{1, 2, 3});
  ASSERT_EQ(row.widthPx, 6);
  ASSERT_EQ(row.heightPx, 4);
  // T is the tall image, L the low one, G the stripe over the full height, and a dot the black
  // background.
  constexpr const char* kRows[] = {"TTTG..", "TTTGLL", "TTTGLL", "TTTG.."};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const char want = kRows[y][x];
      const Rgb8 expected = want == 'T' ? Rgb8{9, 9, 9} : want == 'L' ? Rgb8{5, 5, 5} : want == 'G' ? Rgb8{1, 2, 3} : Rgb8{};
      EXPECT_EQ(row.At(x, y), expected) << x << "," << y;
    }
  }
}

}  // namespace
