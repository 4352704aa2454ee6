// libFuzzer target for ShowScreen. Every input is decoded as an image of
// exactly its own length, held in a heap block of that size so that the
// address sanitizer stops any read past the length; the cell stores that
// the decoder makes must all lie inside the 2000 cells of the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pc/pc.h"
#include "program/screens/screen_image.h"

namespace {

constexpr unsigned kCellCount = 2000;

std::uint8_t cells[kCellCount * 2];

[[noreturn]] void Fault(const char* what, unsigned index, unsigned count) {
  std::fprintf(stderr, "show_screen_fuzz: %s (cell %u, count %u)\n", what, index, count);
  std::abort();
}

}  // namespace

namespace pc {

void StoreCell(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute, std::uint16_t segment) {
  if (segment != kColourTextSegment) Fault("a cell stored outside colour text memory", cellIndex, 1);
  if (cellIndex >= kCellCount) Fault("a cell stored past the screen", cellIndex, 1);
  cells[cellIndex * 2] = character;
  cells[cellIndex * 2 + 1] = attribute;
}

void FillCells(std::uint16_t cellIndex, std::uint16_t count, std::uint8_t character, std::uint8_t attribute) {
  if (count == 0 || cellIndex >= kCellCount || count > kCellCount - cellIndex) {
    Fault("a fill outside the screen", cellIndex, count);
  }
  for (unsigned cell = cellIndex; cell < cellIndex + count; ++cell) {
    cells[cell * 2] = character;
    cells[cell * 2 + 1] = attribute;
  }
}

}  // namespace pc

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFF) return -1;  // lengths are 16-bit
  const auto length = static_cast<std::uint16_t>(size);
  const std::unique_ptr<std::uint8_t[]> image(new std::uint8_t[length]);
  if (length > 0) std::memcpy(image.get(), data, length);
  ShowScreen(ScreenImage{image.get(), length});
  return 0;
}
