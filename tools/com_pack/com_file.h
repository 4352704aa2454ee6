// KORVEX.COM as the packer lays it out: the unpacking stub, then the packed
// image. In the program's segment, as DOS loads it at 0x100:
//
//   0x100            the file; then the stub copies the whole file up to
//   copy             (the first paragraph at or past both the file's end and
//                    the image's end), runs on in the copy, unpacks the image
//                    to 0x100 and jumps to it
//   copy + file      at most kCopyLimit: above it, the stack's room of
//                    kStackRoom bytes at least, which the stub uses while it
//                    unpacks, at the top of the memory block DOS gave
//
// The stub ends in four words that the packer fills: the paragraphs the
// block must hold from the segment's start (the copy's end rounded up to a
// paragraph, and the stack's room), the copy's distance in paragraphs, the
// file's size, and the image's end (0x100 + its size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace com_pack {

inline constexpr std::size_t kLoadOffset = 0x100;
inline constexpr std::size_t kSegmentBytes = 0x10000;
inline constexpr std::size_t kStackRoom = 0x100;
inline constexpr std::size_t kCopyLimit = kSegmentBytes - kStackRoom;
inline constexpr std::size_t kStubParameterBytes = 8;

struct ComFile {
  std::vector<std::uint8_t> bytes;  // empty when `error` says why
  std::string error;
  std::size_t stubBytes = 0;
  std::size_t packedBytes = 0;
  std::size_t copyOffset = 0;  // where the stub copies the file to
  std::size_t neededBytes = 0;  // the block the stub needs, from the segment's start
};

// Whether `stub` ends in its parameter words, each 0xFFFF as assembled.
bool HasParameterWords(std::span<const std::uint8_t> stub);

// `stub` must end in its parameter words.
ComFile BuildCom(std::span<const std::uint8_t> stub, std::span<const std::uint8_t> image);

}  // namespace com_pack
