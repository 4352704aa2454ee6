#include "host/images/gif_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gif_decoder.h"

namespace {

using gif_test::Decode;
using gif_test::Decoded;
using gif_test::DecodedFrame;
using images::GifEncoder;
using images::Image;
using vga::Rgb8;

// An encoder whose sink collects what it streams; Finish gives that as the
// file only once the encoder says the file is whole.
class StreamedGif {
 public:
  StreamedGif(int widthPx, int heightPx, images::GifOptions options)
      : encoder_(widthPx, heightPx, options, [this](const char* data, std::size_t size) { streamed_.append(data, size); }) {}
  bool AddFrame(const Image& image, int delayCs) { return encoder_.AddFrame(image, delayCs); }
  bool Finish(const Image& image, int delayCs, std::string& out, std::string& error) {
    if (!encoder_.Finish(image, delayCs, error)) return false;
    out = streamed_;
    return true;
  }
  std::size_t StreamedBytes() const { return streamed_.size(); }
  const std::string& Streamed() const { return streamed_; }

 private:
  std::string streamed_;  // before the encoder, which writes the header at once
  GifEncoder encoder_;
};

bool operator==(const GifEncoder::Rect& a, const GifEncoder::Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

constexpr Rgb8 kGrey{4, 8, 12}, kYellow{255, 255, 85}, kRed{170, 0, 0}, kBlue{0, 0, 170}, kGreen{0, 170, 0};

// A 6x4 picture and two changes to it.
struct Fixture {
  Image first{6, 4}, second, third;
  Fixture() {
    for (Rgb8& pixel : first.pixels) pixel = kGrey;
    first.At(0, 0) = kYellow;
    second = first;
    second.At(3, 2) = kRed;
    third = second;
    third.At(1, 1) = kBlue;
    third.At(4, 3) = kGreen;
  }
};

TEST(VgaGif, MergesIdenticalFramesEncodesChangedRectanglesAndKeepsTheLastFrameApart) {
  const Fixture f;
  StreamedGif gif(6, 4, {});
  ASSERT_TRUE(gif.AddFrame(f.first, 2));
  ASSERT_TRUE(gif.AddFrame(f.first, 2));
  ASSERT_TRUE(gif.AddFrame(f.second, 2));
  ASSERT_TRUE(gif.AddFrame(f.third, 2));
  ASSERT_TRUE(gif.AddFrame(f.third, 2));
  ASSERT_TRUE(gif.AddFrame(f.third, 2));
  std::string bytes, error;
  ASSERT_TRUE(gif.Finish(f.third, 100, bytes, error)) << error;

  const Decoded decoded = Decode(bytes);
  EXPECT_EQ(decoded.widthPx, 6);
  EXPECT_EQ(decoded.heightPx, 4);
  EXPECT_FALSE(decoded.loops);
  struct Expected {
    GifEncoder::Rect rect;
    int delayCs;
    const Image* shown;
  };
  const std::vector<Expected> expected = {
      {{0, 0, 6, 4}, 4, &f.first},   // two frames of 2 cs merged
      {{3, 2, 1, 1}, 2, &f.second},  // one pixel changed
      {{1, 1, 4, 3}, 6, &f.third},   // (1,1) to (4,3); three merged
      {{0, 0, 1, 1}, 100, &f.third}, // the last frame, on its own though unchanged
  };
  ASSERT_EQ(decoded.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const DecodedFrame& frame = decoded.frames[i];
    EXPECT_TRUE(frame.rect == expected[i].rect) << "frame " << i << ": " << frame.rect.left << "," << frame.rect.top
                                                << " " << frame.rect.width << "x" << frame.rect.height;
    EXPECT_EQ(frame.delayCs, expected[i].delayCs) << "frame " << i;
    EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT) << "frame " << i;
    EXPECT_TRUE(frame.shown == *expected[i].shown) << "frame " << i;
  }
}

TEST(VgaGif, LoopsOnlyWhenAsked) {
  const Fixture f;
  StreamedGif gif(6, 4, {.repeats = true});
  ASSERT_TRUE(gif.AddFrame(f.first, 2));
  std::string bytes, error;
  ASSERT_TRUE(gif.Finish(f.second, 100, bytes, error)) << error;
  const Decoded decoded = Decode(bytes);
  EXPECT_TRUE(decoded.loops);
  ASSERT_EQ(decoded.frames.size(), 2u);
  EXPECT_TRUE(decoded.frames[1].shown == f.second);
}

TEST(VgaGif, ColoursStayExactBeyondSixteenAndMoreThan256InAFrameFail) {
  Image many(20, 20);
  for (int i = 0; i < 400; ++i) {
    many.pixels[static_cast<std::size_t>(i)] = Rgb8{static_cast<std::uint8_t>(i % 17), 0, static_cast<std::uint8_t>(i * 3 % 256)};
  }
  Image seventeen(20, 20);
  for (int i = 0; i < 400; ++i) seventeen.pixels[static_cast<std::size_t>(i)] = Rgb8{static_cast<std::uint8_t>(i % 17 * 15), 1, 2};
  {
    StreamedGif gif(20, 20, {});
    std::string bytes, error;
    ASSERT_TRUE(gif.Finish(seventeen, 100, bytes, error)) << error;
    const Decoded decoded = Decode(bytes);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_TRUE(decoded.frames[0].shown == seventeen);
  }
  {
    StreamedGif gif(20, 20, {});
    EXPECT_TRUE(gif.AddFrame(seventeen, 2));
    EXPECT_FALSE(gif.AddFrame(many, 2) && gif.AddFrame(seventeen, 2));  // `many` is written when the next comes
    std::string bytes = "untouched", error;
    EXPECT_FALSE(gif.Finish(seventeen, 100, bytes, error));
    EXPECT_NE(error.find("256"), std::string::npos) << error;
    EXPECT_EQ(bytes, "untouched");
  }
}

TEST(VgaGif, AFrameWhose256ChangedColoursFillTheTableSpellsOutItsUnchangedPixels) {
  // 17x16: the middle column stays, the other 256 pixels change to 256
  // colours, among them the middle column's; no table entry is left for
  // transparency inside the changed rectangle.
  const auto colour = [](int i) { return Rgb8{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7}; };
  Image before(17, 16), after(17, 16);
  for (int y = 0; y < 16; ++y) {
    int next = y * 16;
    for (int x = 0; x < 17; ++x) {
      if (x == 8) {
        before.At(x, y) = after.At(x, y) = colour(y);
      } else {
        before.At(x, y) = Rgb8{0, 0, 0};
        after.At(x, y) = colour(next++);
      }
    }
  }
  StreamedGif gif(17, 16, {});
  ASSERT_TRUE(gif.AddFrame(before, 2));
  std::string bytes, error;
  ASSERT_TRUE(gif.Finish(after, 100, bytes, error)) << error;
  const Decoded decoded = Decode(bytes);
  ASSERT_EQ(decoded.frames.size(), 2u);
  EXPECT_TRUE(decoded.frames[1].rect == (GifEncoder::Rect{0, 0, 17, 16}));
  EXPECT_TRUE(decoded.frames[1].shown == after);
}

TEST(VgaGif, ADelayBeyondSixteenBitsGoesOnInUnchangedFrames) {
  const Fixture f;
  StreamedGif gif(6, 4, {});
  ASSERT_TRUE(gif.AddFrame(f.first, 70'000));
  std::string bytes, error;
  ASSERT_TRUE(gif.Finish(f.second, 100, bytes, error)) << error;
  const Decoded decoded = Decode(bytes);
  ASSERT_EQ(decoded.frames.size(), 3u);
  EXPECT_EQ(decoded.frames[0].delayCs, 65'535);
  EXPECT_EQ(decoded.frames[1].delayCs, 70'000 - 65'535);
  EXPECT_TRUE(decoded.frames[1].shown == f.first);
  EXPECT_EQ(decoded.frames[2].delayCs, 100);
  EXPECT_TRUE(decoded.frames[2].shown == f.second);
}

// Where each image of a GIF89a stream ends: after the image descriptor, its
// local colour table and the zero-length block that closes its data.
std::vector<std::size_t> ImageEnds(const std::string& bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<std::uint8_t>(bytes.at(i)); };
  std::size_t at = 6 + 7;  // signature and version, logical screen descriptor
  if ((byte(10) & 0x80) != 0) at += std::size_t{3} << ((byte(10) & 7) + 1);
  const auto skipSubBlocks = [&] {
    while (byte(at) != 0) at += 1u + byte(at);
    ++at;
  };
  std::vector<std::size_t> ends;
  while (byte(at) != 0x3B) {
    if (byte(at) == 0x21) {  // extension: introducer, label, data blocks
      at += 2;
      skipSubBlocks();
    } else if (byte(at) == 0x2C) {
      const std::uint8_t flags = byte(at + 9);
      at += 10;
      if ((flags & 0x80) != 0) at += std::size_t{3} << ((flags & 7) + 1);
      ++at;  // LZW minimum code size
      skipSubBlocks();
      ends.push_back(at);
    } else {
      ADD_FAILURE() << "no block starts at byte " << at;
      break;
    }
  }
  return ends;
}

TEST(VgaGif, ALongRunHoldsNoFrameBackOnceTheNextComes) {
  // Ten minutes at 50 frames a second, every frame another pixel: the
  // encoder keeps only the frame whose delay is still open.
  constexpr int kFrames = 30'000;
  Image image(16, 8);
  StreamedGif gif(16, 8, {});
  std::vector<std::size_t> streamedAfter;  // what the sink had after each AddFrame
  for (int k = 0; k < kFrames; ++k) {
    image.pixels[static_cast<std::size_t>(k % 128)] = (k / 128) % 2 == 0 ? kRed : kBlue;
    ASSERT_TRUE(gif.AddFrame(image, 2));
    streamedAfter.push_back(gif.StreamedBytes());
  }
  std::string bytes, error;
  ASSERT_TRUE(gif.Finish(image, 100, bytes, error)) << error;
  const std::vector<std::size_t> ends = ImageEnds(bytes);
  ASSERT_EQ(ends.size(), static_cast<std::size_t>(kFrames) + 1) << "each frame, then the last on its own";
  EXPECT_GT(bytes.size(), 500'000u);
  for (int k = 1; k < kFrames; ++k) {
    ASSERT_GE(streamedAfter[static_cast<std::size_t>(k)], ends[static_cast<std::size_t>(k - 1)])
        << "frame " << k - 1 << " still held when frame " << k << " came";
  }
  EXPECT_TRUE(Decode(bytes).frames.back().shown == image);
}

TEST(VgaGif, AnAnimationDroppedBeforeItsEndGetsNothingMore) {
  // Its receiver (a FIFO's reader) sees where it stopped, with no trailer
  // that would make the part look like a whole file.
  const Fixture f;
  std::string streamed;
  std::size_t beforeDropped = 0;
  {
    GifEncoder gif(6, 4, {}, [&streamed](const char* data, std::size_t size) { streamed.append(data, size); });
    ASSERT_TRUE(gif.AddFrame(f.first, 2));
    ASSERT_TRUE(gif.AddFrame(f.second, 2));
    beforeDropped = streamed.size();
  }
  EXPECT_EQ(streamed.size(), beforeDropped);
  EXPECT_EQ(ImageEnds(streamed + ";").size(), 1u) << "the first frame, whole";
}

}  // namespace
