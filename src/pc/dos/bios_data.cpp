// The cursor record, the video mode and the CRT controller's port base.
#include "pc/dos/bios_data.h"
#include "pc/pc.h"

namespace pc {

namespace {
constexpr std::uint8_t kNoCursorEmulation = 0x01;
}  // namespace

CursorPosition ReadCursorRecord() {
  const std::uint16_t record = pc_dos::BiosWord(pc_dos::kCursorRecordOffset);
  return CursorPosition{static_cast<std::uint8_t>(record & 0xFF), static_cast<std::uint8_t>(record >> 8)};
}

void WriteCursorRecord(CursorPosition position) {
  pc_dos::SetBiosWord(pc_dos::kCursorRecordOffset, static_cast<std::uint16_t>((position.row << 8) | position.column));
}

std::uint8_t BiosVideoMode() { return pc_dos::BiosByte(pc_dos::kVideoModeOffset); }

std::uint16_t CrtcPortBase() { return pc_dos::CrtPortBase(); }

void EnableCursorEmulation() {
  const std::uint8_t info = pc_dos::BiosByte(pc_dos::kVideoInfoOffset);
  pc_dos::SetBiosByte(pc_dos::kVideoInfoOffset, static_cast<std::uint8_t>(info & ~kNoCursorEmulation));
}

}  // namespace pc
