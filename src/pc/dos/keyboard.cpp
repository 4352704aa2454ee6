// Keyboard interrupt 0x16.
#include "pc/pc.h"

namespace pc {

bool KeystrokeWaiting() {
  std::uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "memory");
  return !none;
}

void ReadKeystroke() {
  std::uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
}

}  // namespace pc
