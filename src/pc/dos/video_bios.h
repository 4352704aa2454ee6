// Video interrupt 0x10 for the DOS build's own calls.
#pragma once

#include <cstdint>

namespace pc_dos {

struct VideoRegisters {
  std::uint16_t ax, bx, cx, dx;
};

// Some video BIOSes change BP, SI and DI, and function 0x1130 returns a
// pointer in ES:BP, so these are kept across the interrupt.
[[gnu::always_inline]] inline VideoRegisters CallVideoBios(VideoRegisters registers) {
  asm volatile("pushl %%ebp\n\tpushw %%es\n\tint $0x10\n\tpopw %%es\n\tpopl %%ebp"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx)
               :
               : "esi", "edi", "cc", "memory");
  return registers;
}

}  // namespace pc_dos
