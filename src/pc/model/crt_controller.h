// The CRT controller's ports as the program uses them: the index and data
// registers, of which only the cursor location is modelled, and the status
// port's retrace bit. The ports lie at the base the mode sets (0x3D4 colour,
// 0x3B4 monochrome); the machine routes them here.
#pragma once

#include <cstdint>
#include <optional>

namespace model {

// The ports' offsets, the registers and the status bit: pc/hardware.h.
class CrtController {
 public:
  // The status port's bit 0 over successive reads: a retrace every fourth
  // read, so a wait for the retrace's start ends and each store it times
  // lands in one.
  static constexpr int kStatusReadsPerLine = 4;

  void SelectRegister(std::uint8_t index) { index_ = index; }
  // A write to the data port: the cursor's new cell once the location's low
  // byte has come (the program writes the high byte first), else nothing.
  std::optional<int> WriteData(std::uint8_t value);
  std::uint8_t ReadStatus();
  // A store into cell memory: whether it falls in the retrace the status
  // showed last. A retrace serves one store.
  bool TakeRetrace();

 private:
  std::uint8_t index_ = 0;
  std::uint8_t cursorLocationHigh_ = 0;  // register 0x0E until 0x0F follows
  int statusReads_ = 0;
  bool inRetrace_ = false;  // what the status port showed last
};

}  // namespace model
