// Millisecond waits: busy waits timed by the timer chip, after a start-up
// step that takes one to two timer ticks.
#include "pc/dos/bios_data.h"
#include "pc/dos/timer_wait.h"
#include "pc/pc.h"

namespace pc {

namespace {

constexpr std::uint32_t kWithoutEnd = 0xFFFFFFFF;
constexpr std::uint16_t kUnchangingByteOffset = 0x0000;  // the first serial port's address

std::uint8_t CountStep;  // 2 in mode 3, 1 in mode 2

// Latches channel 0 (command 0x00 to port 0x43) and reads the latched count
// from port 0x40, low byte first, with interrupts off so that nothing comes
// between the latch and the reads.
std::uint16_t ReadCount() {
  std::uint16_t count;
  asm volatile(
      "cli\n\t"
      "xorb %%al, %%al\n\t"
      "outb %%al, $0x43\n\t"
      "inb $0x40, %%al\n\t"
      "movb %%al, %%ah\n\t"
      "inb $0x40, %%al\n\t"
      "xchgb %%al, %%ah\n\t"
      "sti"
      : "=a"(count)
      :
      : "memory");
  return count;
}

// Follows the count until `fall` has passed or the byte at 0040:offset
// changes from what it holds now.
__attribute__((noinline)) std::uint32_t Follow(std::uint32_t fall, std::uint16_t offset) {
  const std::uint8_t copy = pc_dos::BiosByte(offset);
  return pc_dos::FollowCount(ReadCount, [offset, copy] { return pc_dos::BiosByte(offset) != copy; }, fall);
}

}  // namespace

// Waits for the tick count to change, then follows the count through one
// whole tick to learn the mode.
void CalibrateWait() {
  Follow(kWithoutEnd, pc_dos::kTickCountOffset);
  CountStep = pc_dos::CountStepFromTick(Follow(kWithoutEnd, pc_dos::kTickCountOffset));
}

void WaitMs(std::uint16_t ms) { Follow(pc_dos::TimerClocksInMs(ms) * CountStep, kUnchangingByteOffset); }

}  // namespace pc
