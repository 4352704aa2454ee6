// I/O ports.
#include "pc/pc.h"

namespace pc {

void OutPort(std::uint16_t port, std::uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

std::uint8_t InPort(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
  return value;
}

}  // namespace pc
