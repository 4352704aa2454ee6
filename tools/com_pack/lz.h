// The packed form of KORVEX.COM's image: an LZ77 stream that the 8086
// unpacking stub (src/pc/dos/unpack.S) reads. Bits and bytes interleave:
// when the stub needs a bit and has none left it takes the next byte of the
// stream and hands out its bits from the top; a literal or an offset's low
// byte is the next byte of the stream wherever the bits stand.
//
//   token   bit 0: a literal, the next byte
//           bit 1: a match: gamma(offset's high byte + 1), the offset's low
//                  byte (offset - 1 = high * 256 + low), gamma(length - 1)
//   gamma   n >= 1: for each bit of n below its top one, from the top, a 1
//           and that bit; then a 0 (1 is "0", 2 is "1 0 0", 3 is "1 1 0")
//
// A match copies `length` (at least 2) bytes from `offset` (1 to 65536)
// bytes back, byte by byte, so it may overlap what it writes. The stream
// holds no end mark: the stub stops when it has written the image's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace com_pack {

inline constexpr std::size_t kLongestOffset = 65536;

// The shortest stream of this format for `image` (the parse is optimal for
// images of a few KB; past long runs it stops looking for other matches).
std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> image);

// What the stub writes from `packed` for an image of `size` bytes, or
// nothing when the stream ends early or a match reaches before the image.
std::optional<std::vector<std::uint8_t>> Unpack(std::span<const std::uint8_t> packed, std::size_t size);

}  // namespace com_pack
