// Far memory for the DOS build. The compiler knows only one segment
// (CS = DS = ES = SS); the BIOS data area and text video memory are reached
// through GS, which compiled code never uses, loaded at every access so that
// nothing depends on what an interrupt handler left in it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "pc/hardware.h"

namespace pc_dos {

constexpr std::uint16_t kBiosDataSegment = 0x0040;

template <typename T>
concept FarUnit = std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>;

// A byte or a word at segment:offset; the register operand gives the width.
template <FarUnit T>
inline T ReadFar(std::uint16_t segment, std::uint16_t offset) {
  T value;
  asm volatile("movw %w[seg], %%gs\n\tmov %%gs:(%[off]), %[value]"
               : [value] "=q"(value)
               : [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(segment)
               : "memory");
  return value;
}

template <FarUnit T>
inline void WriteFar(std::uint16_t segment, std::uint16_t offset, T value) {
  asm volatile("movw %w[seg], %%gs\n\tmov %[value], %%gs:(%[off])"
               :
               : [value] "q"(value), [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(segment)
               : "memory");
}

inline std::uint8_t BiosByte(std::uint16_t offset) { return ReadFar<std::uint8_t>(kBiosDataSegment, offset); }
inline std::uint16_t BiosWord(std::uint16_t offset) { return ReadFar<std::uint16_t>(kBiosDataSegment, offset); }
inline void SetBiosByte(std::uint16_t offset, std::uint8_t value) { WriteFar(kBiosDataSegment, offset, value); }
inline void SetBiosWord(std::uint16_t offset, std::uint16_t value) { WriteFar(kBiosDataSegment, offset, value); }
// One character and attribute word into page 0 of text memory, colour
// unless told otherwise.
inline void StoreVideoWord(std::uint16_t offset, std::uint16_t cell,
                           std::uint16_t segment = pc::kColourTextSegment) {
  WriteFar(segment, offset, cell);
}

}  // namespace pc_dos
