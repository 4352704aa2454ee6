// Pack: a shortest-path parse over the image's positions (each token's cost
// in bits from the format in lz.h), then the tokens written front to back.
#include "com_pack/lz.h"

#include <algorithm>
#include <limits>

namespace com_pack {
namespace {

// How far back along the chain of earlier equal byte pairs a position looks,
// and the match length past which the positions it covers look for no
// matches of their own: both only bound the time on large, repetitive input.
constexpr std::size_t kChainDepth = 4096;
constexpr std::size_t kLongRun = 512;

constexpr unsigned GammaBits(std::size_t n) {
  unsigned bits = 1;
  while (n > 1) {
    bits += 2;
    n >>= 1;
  }
  return bits;
}

constexpr unsigned MatchBits(std::size_t offset, std::size_t length) {
  return 1 + GammaBits((offset - 1) / 256 + 1) + 8 + GammaBits(length - 1);
}
constexpr unsigned kLiteralBits = 9;

struct Step {
  std::uint64_t cost = std::numeric_limits<std::uint64_t>::max();
  std::size_t offset = 0;  // 0: a literal
  std::size_t length = 0;
};

class BitWriter {
 public:
  void Bit(bool bit) {
    if (used_ == 8) {
      bitByte_ = out_.size();
      out_.push_back(0);
      used_ = 0;
    }
    if (bit) out_[bitByte_] |= static_cast<std::uint8_t>(0x80 >> used_);
    ++used_;
  }
  void Byte(std::uint8_t byte) { out_.push_back(byte); }
  void Gamma(std::size_t n) {
    int top = 0;
    while ((n >> (top + 1)) != 0) ++top;
    for (int bit = top - 1; bit >= 0; --bit) {
      Bit(true);
      Bit(((n >> bit) & 1) != 0);
    }
    Bit(false);
  }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
  std::size_t bitByte_ = 0;
  int used_ = 8;
};

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::optional<std::uint8_t> Byte() {
    if (at_ == in_.size()) return std::nullopt;
    return in_[at_++];
  }
  std::optional<bool> Bit() {
    if (left_ == 0) {
      const auto byte = Byte();
      if (!byte) return std::nullopt;
      bits_ = *byte;
      left_ = 8;
    }
    --left_;
    return ((bits_ >> left_) & 1) != 0;
  }
  std::optional<std::size_t> Gamma() {
    std::size_t n = 1;
    for (;;) {
      const auto more = Bit();
      if (!more) return std::nullopt;
      if (!*more) return n;
      const auto bit = Bit();
      if (!bit || n > 0xFFFF) return std::nullopt;
      n = n * 2 + (*bit ? 1 : 0);
    }
  }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
  std::uint8_t bits_ = 0;
  int left_ = 0;
};

}  // namespace

std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> image) {
  const std::size_t n = image.size();
  // earlier[i]: the last position before i where the same two bytes start.
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> earlier(n, kNone);
  {
    std::vector<std::size_t> last(65536, kNone);
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const unsigned pair = image[i] << 8 | image[i + 1];
      earlier[i] = last[pair];
      last[pair] = i;
    }
  }

  std::vector<Step> best(n + 1);
  best[0].cost = 0;
  std::size_t runEnd = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t here = best[i].cost;
    if (here + kLiteralBits < best[i + 1].cost) best[i + 1] = {here + kLiteralBits, 0, 1};
    if (i < runEnd) continue;
    // Nearer offsets cost no more bits, so a farther one is worth a look
    // only for a longer match than any nearer one gave.
    std::size_t longest = 1;
    std::size_t depth = 0;
    for (std::size_t j = earlier[i]; j != kNone && depth < kChainDepth && longest < n - i; j = earlier[j], ++depth) {
      const std::size_t offset = i - j;
      if (offset > kLongestOffset) break;
      if (image[j + longest] != image[i + longest]) continue;
      std::size_t length = 0;
      while (i + length < n && image[j + length] == image[i + length]) ++length;
      for (std::size_t l = longest + 1; l <= length; ++l) {
        const std::uint64_t cost = here + MatchBits(offset, l);
        if (cost < best[i + l].cost) best[i + l] = {cost, offset, l};
      }
      longest = std::max(longest, length);
    }
    if (longest >= kLongRun) runEnd = i + longest;
  }

  std::vector<Step> tokens;
  for (std::size_t at = n; at > 0; at -= best[at].length) tokens.push_back(best[at]);
  std::reverse(tokens.begin(), tokens.end());

  BitWriter out;
  std::size_t at = 0;
  for (const Step& token : tokens) {
    if (token.offset == 0) {
      out.Bit(false);
      out.Byte(image[at]);
    } else {
      out.Bit(true);
      out.Gamma((token.offset - 1) / 256 + 1);
      out.Byte(static_cast<std::uint8_t>((token.offset - 1) & 0xFF));
      out.Gamma(token.length - 1);
    }
    at += token.length;
  }
  return out.Take();
}

std::optional<std::vector<std::uint8_t>> Unpack(std::span<const std::uint8_t> packed, std::size_t size) {
  std::vector<std::uint8_t> image;
  image.reserve(size);
  BitReader in(packed);
  while (image.size() < size) {
    const auto match = in.Bit();
    if (!match) return std::nullopt;
    if (!*match) {
      const auto byte = in.Byte();
      if (!byte) return std::nullopt;
      image.push_back(*byte);
      continue;
    }
    const auto high = in.Gamma();
    const auto low = in.Byte();
    const auto lengthLess1 = high && low ? in.Gamma() : std::nullopt;
    if (!lengthLess1 || *high > 256) return std::nullopt;
    const std::size_t offset = (*high - 1) * 256 + *low + 1;
    // The stub checks the size only between tokens: a match that runs past
    // the image would write over what lies behind it.
    if (offset > image.size() || *lengthLess1 >= size - image.size()) return std::nullopt;
    for (std::size_t k = 0; k <= *lengthLess1; ++k) image.push_back(image[image.size() - offset]);
  }
  return image;
}

}  // namespace com_pack
