// The page of text cells the adapter shows: 80x25 cells of a character and
// an attribute each, 4000 bytes as they lie in the card's memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc/hardware.h"
#include "pc/pc.h"

namespace model {

class TextPage {
 public:
  // What a mode set or a scroll leaves in a cell: a space in light grey.
  static constexpr std::uint8_t kBlank = 0x20;
  static constexpr std::uint8_t kClearAttribute = 0x07;

  TextPage();  // every cell blank

  const std::array<std::uint8_t, pc::kCellMemoryBytes>& Bytes() const { return bytes_; }
  std::uint8_t CharacterAt(int cellIndex) const { return bytes_[static_cast<std::size_t>(cellIndex) * 2]; }
  std::uint8_t AttributeAt(int cellIndex) const { return bytes_[static_cast<std::size_t>(cellIndex) * 2 + 1]; }
  // false, storing nothing, for a cell off the page.
  bool Store(int cellIndex, std::uint8_t character, std::uint8_t attribute);

  // The stores of the video service's scroll up (function 0x06) of the
  // rectangle from `topLeft` to `bottomRight`, clipped to the page: row by
  // row from the top, each cell takes the one `lines` rows below it, and the
  // last `lines` rows blanks in `attribute`; 0 lines, or more than the
  // rectangle's height, blank it all. `store` is called for each cell, in
  // that order, and is to store into this page.
  using StoreCall = std::function<void(int cellIndex, std::uint8_t character, std::uint8_t attribute)>;
  void ScrollUp(int lines, std::uint8_t attribute, pc::CursorPosition topLeft, pc::CursorPosition bottomRight,
                const StoreCall& store) const;

 private:
  std::array<std::uint8_t, pc::kCellMemoryBytes> bytes_{};
};

}  // namespace model
