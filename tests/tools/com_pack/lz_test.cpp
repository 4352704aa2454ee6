// The packed stream: fixtures written by hand from the format (lz.h), round
// trips over the real image and the edge cases, and streams the unpacker
// must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "com_pack/lz.h"
#include "tools/com_pack/noise.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

using com_pack_test::Noise;

TEST(PackedStream, FixturesWrittenFromTheFormat) {
  struct Case {
    const char* what;
    Bytes image;
    Bytes stream;
  };
  const Case cases[] = {
      {"empty: no token at all", {}, {}},
      // bit byte 0b0....... then the literal
      {"one literal", Of("a"), {0x00, 'a'}},
      // bits 0 0 1 0 | 1 0 1 1 (gamma 5 less its stop bit) then the stop bit 0
      // in a second bit byte taken after the offset's low byte
      {"two literals and a match of 6 at offset 2", Of("abababab"), {0x2B, 'a', 'b', 0x01, 0x00}},
      // 0 (literal x), 1 (match), gamma(1) = 0, then gamma(8 - 1) =
      // 1 1 1 1 0: 0b0101'1110, its last bit after the low byte 0x00
      {"a run: a literal and a match of 8 at offset 1", Bytes(9, 'x'), {0x5E, 'x', 0x00}},
      // A length's cost decides: at 23 "ABCDEFGHI" matches 9 bytes back at
      // offset 23 and at 31 "IJKLMNOPQRST" 12 at offset 21 (at 32, 11). A
      // gamma of length - 1 is 5 bits for 5-8, 7 for 9-16: a match of 8 and
      // one of 12 take 15 + 17 bits, the longest first (9, then 11) 17 + 17.
      // 23 literals in three bit bytes, the third's last bit the first
      // match's; then 0 (offset high 0), the low byte 22, gamma(7) 1 1 1 1 0,
      // 1 0 for the second match (0b0111'1010), its low byte 20, then
      // gamma(11) 1 0 1 1 1 1 0.
      {"a shorter match where the longer one's length costs two bits more",
       Of("ABCDEFGHI#IJKLMNOPQRST%ABCDEFGHIJKLMNOPQRST"),
       {0x00, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x00, 'I', '#', 'I', 'J', 'K', 'L', 'M', 'N',
        0x01, 'O', 'P', 'Q', 'R', 'S', 'T', '%', 0x7A, 22, 20, 0xBC}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(com_pack::Pack(c.image), c.stream) << c.what;
    EXPECT_EQ(com_pack::Unpack(c.stream, c.image.size()), c.image) << c.what;
  }
}

TEST(PackedStream, FarOffsetsCarryTheirHighByteInGamma) {
  // 300 bytes with no byte pair twice (0-255, then the odd numbers 1-87),
  // then the first pair again: 300 literals and a match of 2 at offset 300.
  Bytes image;
  for (int i = 0; i < 256; ++i) image.push_back(static_cast<std::uint8_t>(i));
  for (int i = 1; i <= 87; i += 2) image.push_back(static_cast<std::uint8_t>(i));
  ASSERT_EQ(image.size(), 300u);
  image.push_back(0);
  image.push_back(1);

  // By hand: a bit byte of eight literal 0 bits before each eight literals;
  // the last four literals' bits are the top of the 38th bit byte, below
  // them the match's 1 and gamma(299 / 256 + 1) = gamma(2) = 1 0 0, so
  // 0b0000'1100; the low byte 299 % 256 = 43; gamma(2 - 1) = 0 in a new bit
  // byte.
  Bytes stream;
  for (std::size_t i = 0; i < 300; ++i) {
    if (i % 8 == 0) stream.push_back(0x00);
    stream.push_back(image[i]);
  }
  stream[37 * 9] = 0x0C;
  stream.push_back(43);
  stream.push_back(0x00);

  EXPECT_EQ(com_pack::Pack(image), stream);
  EXPECT_EQ(com_pack::Unpack(stream, image.size()), image);
}

// The fewest bits of any stream of the format for `image`, by trying every
// token at every position: literals 9 bits, a match at `offset` of `length`
// 1 + gamma(high byte + 1) + 8 + gamma(length - 1) bits, gamma(n) 2 bits a
// binary digit of n past the first, and 1.
std::size_t ShortestBits(const Bytes& image) {
  auto gamma = [](std::size_t n) {
    std::size_t bits = 1;
    for (; n > 1; n /= 2) bits += 2;
    return bits;
  };
  const std::size_t n = image.size();
  std::vector<std::size_t> best(n + 1, SIZE_MAX);
  best[0] = 0;
  for (std::size_t at = 0; at < n; ++at) {
    best[at + 1] = std::min(best[at + 1], best[at] + 9);
    for (std::size_t from = at > 65536 ? at - 65536 : 0; from < at; ++from) {
      const std::size_t offset = at - from;
      for (std::size_t length = 1; at + length <= n && image[from + length - 1] == image[at + length - 1]; ++length) {
        if (length < 2) continue;
        const std::size_t bits = 1 + gamma((offset - 1) / 256 + 1) + 8 + gamma(length - 1);
        best[at + length] = std::min(best[at + length], best[at] + bits);
      }
    }
  }
  return best[n];
}

TEST(PackedStream, TheParseIsTheShortestOfTheFormat) {
  // Bits and bytes interleave without padding but the last bit byte's, so
  // the fewest bits are the fewest bytes. Among the images: the program's
  // own, so that KORVEX.COM is no larger than its format allows.
  std::vector<std::pair<const char*, Bytes>> images = {
      {"lengths whose costs decide", Of("ABCDEFGHI#IJKLMNOPQRST%ABCDEFGHIJKLMNOPQRST")},
      {"words repeated at several distances", {}},
  };
  for (int i = 0; i < 300; ++i) {
    const std::string word = std::to_string(i * 7 % 23) + "drip" + std::to_string(i % 13);
    images.back().second.insert(images.back().second.end(), word.begin(), word.end());
  }
#ifdef KORVEX_IMAGE_PATH
  std::ifstream in(KORVEX_IMAGE_PATH, std::ios::binary);
  images.push_back({"KORVEX.COM's image", Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  ASSERT_GT(images.back().second.size(), 1000u);
#endif
  for (const auto& [what, image] : images) {
    EXPECT_EQ(com_pack::Pack(image).size(), (ShortestBits(image) + 7) / 8) << what;
  }
}

TEST(PackedStream, RoundTrips) {
  struct Case {
    const char* what;
    Bytes image;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"one byte", {0xC3}},
      {"all one byte, short", Bytes(2, 0xAA)},
      {"all one byte, 64 KB less the PSP and the stack room", Bytes(0xFE00, 0x00)},
      {"incompressible, 4 KB", Noise(4096, 1)},
      {"incompressible, 64 KB less the PSP and the stack room", Noise(0xFE00, 2)},
      {"text-like with far repeats", {}},
  };
  for (int i = 0; i < 2000; ++i) {
    const std::string word = "drip" + std::to_string(i % 37) + "korvex" + std::to_string(i % 11);
    cases.back().image.insert(cases.back().image.end(), word.begin(), word.end());
  }
#ifdef KORVEX_IMAGE_PATH
  {
    std::ifstream in(KORVEX_IMAGE_PATH, std::ios::binary);
    Bytes image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(image.size(), 1000u) << KORVEX_IMAGE_PATH;
    cases.push_back({"KORVEX.COM's image", image});
  }
#endif
  for (const Case& c : cases) {
    const Bytes packed = com_pack::Pack(c.image);
    EXPECT_EQ(com_pack::Unpack(packed, c.image.size()), c.image) << c.what;
    // Every byte costs at most a literal's 9 bits.
    EXPECT_LE(packed.size(), (c.image.size() * 9 + 7) / 8) << c.what;
  }
}

TEST(PackedStream, RepetitionPacksSmall) {
  // A match token of a long run costs a few bytes of gamma, not one bit a
  // byte: 65024 equal bytes in well under a hundred.
  EXPECT_LT(com_pack::Pack(Bytes(0xFE00, 0x5A)).size(), 100u);
}

TEST(PackedStream, UnpackRefusesBrokenStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    std::size_t size;
  };
  const Case cases[] = {
      {"no bit byte", {}, 1},
      {"a literal's byte missing", {0x00}, 1},
      {"a match before the first byte", {0x80, 0x00, 0x00}, 2},
      // literal 'a', then a match at offset 2 with only one byte written
      {"a match reaching before the image", {0x20, 'a', 0x01, 0x00}, 3},
      // literal 'a', then a match of 8 at offset 1 for an image of 4
      {"a match running past the image's end", {0x21, 'a', 0x00, 0xC0}, 4},
      {"a stream ending inside a gamma", {0x3F, 'a'}, 9},
  };
  for (const Case& c : cases) EXPECT_EQ(com_pack::Unpack(c.stream, c.size), std::nullopt) << c.what;
}

}  // namespace
