// Far memory for the DOS build. The compiler knows only one segment
// (CS = DS = ES = SS); the BIOS data area and text video memory are reached
// through FS and GS, which compiled code never uses, loaded at every access
// so that nothing depends on what an interrupt handler left in them.
#pragma once

#include <cstdint>

namespace pc_dos {

constexpr std::uint16_t kBiosDataSegment = 0x0040;
constexpr std::uint16_t kTextVideoSegment = 0xB800;

inline std::uint8_t BiosByte(std::uint16_t offset) {
  std::uint8_t value;
  asm volatile("movw %w[seg], %%gs\n\tmovb %%gs:(%[off]), %[value]"
               : [value] "=q"(value)
               : [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(kBiosDataSegment)
               : "memory");
  return value;
}

inline std::uint16_t BiosWord(std::uint16_t offset) {
  std::uint16_t value;
  asm volatile("movw %w[seg], %%gs\n\tmovw %%gs:(%[off]), %[value]"
               : [value] "=r"(value)
               : [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(kBiosDataSegment)
               : "memory");
  return value;
}

inline void SetBiosByte(std::uint16_t offset, std::uint8_t value) {
  asm volatile("movw %w[seg], %%gs\n\tmovb %[value], %%gs:(%[off])"
               :
               : [value] "q"(value), [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(kBiosDataSegment)
               : "memory");
}

inline void SetBiosWord(std::uint16_t offset, std::uint16_t value) {
  asm volatile("movw %w[seg], %%gs\n\tmovw %[value], %%gs:(%[off])"
               :
               : [value] "r"(value), [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(kBiosDataSegment)
               : "memory");
}

// One character and attribute word into page 0 of colour text memory.
inline void StoreVideoWord(std::uint16_t offset, std::uint16_t cell) {
  asm volatile("movw %w[seg], %%fs\n\tmovw %[cell], %%fs:(%[off])"
               :
               : [cell] "r"(cell), [off] "r"(static_cast<std::uint32_t>(offset)), [seg] "r"(kTextVideoSegment)
               : "memory");
}

}  // namespace pc_dos
