// Millisecond waits: a busy loop calibrated against the BIOS timer tick.
#include "pc/dos/bios_data.h"
#include "pc/pc.h"

namespace pc {

namespace {

constexpr std::uint32_t kNeverRunsOut = 0x7FFFFFFF;
constexpr std::uint32_t kMsPerTickRounded = 55;
constexpr std::uint16_t kUnchangingByteOffset = 0x0000;  // the first serial port's address

// Wider than the 16 bits a slow PC needs: a fast Pentium runs more than
// 65535 iterations in a millisecond, and a wrapped count would cut every
// wait short.
std::uint32_t LoopsPerMs;

// Counts down from `count` until the count goes below zero or the byte at
// 0040:offset differs from `copy`; returns what is left of the count.
std::uint32_t RunLoop(std::uint32_t count, std::uint16_t offset, std::uint8_t copy) {
  asm volatile(
      "movw %w[seg], %%gs\n"
      "1:\n\t"
      "subl $1, %[count]\n\t"
      "js 2f\n\t"
      "cmpb %%gs:(%[off]), %[copy]\n\t"
      "je 1b\n"
      "2:"
      : [count] "+r"(count)
      : [off] "r"(static_cast<std::uint32_t>(offset)), [copy] "q"(copy), [seg] "r"(pc_dos::kBiosDataSegment)
      : "cc", "memory");
  return count;
}

}  // namespace

void CalibrateWait() {
  const std::uint8_t before = pc_dos::BiosByte(pc_dos::kTickCountOffset);
  RunLoop(kNeverRunsOut, pc_dos::kTickCountOffset, before);
  const std::uint8_t tick = pc_dos::BiosByte(pc_dos::kTickCountOffset);
  const std::uint32_t loopsPerTick = kNeverRunsOut - RunLoop(kNeverRunsOut, pc_dos::kTickCountOffset, tick);
  LoopsPerMs = (loopsPerTick + kMsPerTickRounded / 2) / kMsPerTickRounded;
}

void WaitMs(std::uint16_t ms) {
  const std::uint8_t copy = pc_dos::BiosByte(kUnchangingByteOffset);
  for (; ms != 0; --ms) RunLoop(LoopsPerMs, kUnchangingByteOffset, copy);
}

}  // namespace pc
