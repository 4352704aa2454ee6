// Cells of the 80x25 text page: colour at B800:0000, monochrome at B000:0000.
#include "pc/dos/segments.h"
#include "pc/dos/bios_data.h"
#include "pc/pc.h"

namespace pc {

namespace {
std::uint16_t Cell(std::uint8_t character, std::uint8_t attribute) {
  return static_cast<std::uint16_t>((attribute << 8) | character);
}
}  // namespace

// Nothing is stored past the page's 4000 bytes: beyond them lie the other
// pages, or on a CGA with 16 KB the start of the same memory again.
void StoreCell(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute, std::uint16_t segment) {
  if (cellIndex >= kCellCount) return;
  pc_dos::StoreVideoWord(static_cast<std::uint16_t>(cellIndex * 2), Cell(character, attribute), segment);
}

void FillCells(std::uint16_t cellIndex, std::uint16_t count, std::uint8_t character, std::uint8_t attribute) {
  if (cellIndex >= kCellCount) return;
  if (count > kCellCount - cellIndex) count = static_cast<std::uint16_t>(kCellCount - cellIndex);
  const std::uint16_t cell = Cell(character, attribute);
  for (std::uint16_t i = cellIndex; i < cellIndex + count; ++i) pc_dos::StoreVideoWord(static_cast<std::uint16_t>(i * 2), cell);
}

void StoreCellInRetrace(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) {
  if (cellIndex >= kCellCount) return;
  const std::uint16_t status = static_cast<std::uint16_t>(pc_dos::CrtPortBase() + kCrtcStatusOffset);
  while ((InPort(status) & kDisplayDisabled) != 0) {
  }
  asm volatile("cli" ::: "memory");
  while ((InPort(status) & kDisplayDisabled) == 0) {
  }
  pc_dos::StoreVideoWord(static_cast<std::uint16_t>(cellIndex * 2), Cell(character, attribute));
  asm volatile("sti" ::: "memory");
}

}  // namespace pc
