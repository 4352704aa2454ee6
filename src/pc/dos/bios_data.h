// Fields of the BIOS data area (segment 0x0040) that the DOS build reads.
#pragma once

#include <cstdint>

#include "pc/dos/segments.h"

namespace pc_dos {

constexpr std::uint16_t kVideoModeOffset = 0x49;
constexpr std::uint16_t kCursorRecordOffset = 0x50;   // page 0: column, then row
constexpr std::uint16_t kCrtPortBaseOffset = 0x63;    // 0x3D4 colour, 0x3B4 mono
constexpr std::uint16_t kTickCountOffset = 0x6C;      // 18.2 Hz, low byte first
constexpr std::uint16_t kVideoInfoOffset = 0x87;      // EGA/VGA: bit 0 = no emulation

inline std::uint16_t CrtPortBase() { return BiosWord(kCrtPortBaseOffset); }

}  // namespace pc_dos
