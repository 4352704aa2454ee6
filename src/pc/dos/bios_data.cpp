// The cursor record and the CRT controller's cursor location.
#include "pc/dos/bios_data.h"
#include "pc/pc.h"

namespace pc {

namespace {
constexpr std::uint8_t kCursorHighRegister = 0x0E;
constexpr std::uint8_t kCursorLowRegister = 0x0F;
constexpr std::uint8_t kNoCursorEmulation = 0x01;
}  // namespace

CursorPosition ReadCursorRecord() {
  const std::uint16_t record = pc_dos::BiosWord(pc_dos::kCursorRecordOffset);
  return CursorPosition{static_cast<std::uint8_t>(record & 0xFF), static_cast<std::uint8_t>(record >> 8)};
}

void WriteCursorRecord(CursorPosition position) {
  pc_dos::SetBiosWord(pc_dos::kCursorRecordOffset, static_cast<std::uint16_t>((position.row << 8) | position.column));
}

void MoveHardwareCursor(std::uint16_t cellIndex) {
  const std::uint16_t index = pc_dos::CrtPortBase();
  const std::uint16_t data = static_cast<std::uint16_t>(index + 1);
  OutPort(index, kCursorHighRegister);
  OutPort(data, static_cast<std::uint8_t>(cellIndex >> 8));
  OutPort(index, kCursorLowRegister);
  OutPort(data, static_cast<std::uint8_t>(cellIndex & 0xFF));
}

void EnableCursorEmulation() {
  const std::uint8_t info = pc_dos::BiosByte(pc_dos::kVideoInfoOffset);
  pc_dos::SetBiosByte(pc_dos::kVideoInfoOffset, static_cast<std::uint8_t>(info & ~kNoCursorEmulation));
}

}  // namespace pc
