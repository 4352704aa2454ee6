#include "pc/model/text_page.h"

#include <algorithm>

namespace model {

TextPage::TextPage() {
  for (int cell = 0; cell < pc::kCellCount; ++cell) Store(cell, kBlank, kClearAttribute);
}

bool TextPage::Store(int cellIndex, std::uint8_t character, std::uint8_t attribute) {
  if (cellIndex < 0 || cellIndex >= pc::kCellCount) return false;
  bytes_[static_cast<std::size_t>(cellIndex) * 2] = character;
  bytes_[static_cast<std::size_t>(cellIndex) * 2 + 1] = attribute;
  return true;
}

void TextPage::ScrollUp(int lines, std::uint8_t attribute, pc::CursorPosition topLeft, pc::CursorPosition bottomRight,
                        const StoreCall& store) const {
  const int left = topLeft.column;
  const int right = std::min<int>(bottomRight.column, pc::kColumns - 1);
  const int top = topLeft.row;
  const int bottom = std::min<int>(bottomRight.row, pc::kRows - 1);
  if (left > right || top > bottom) return;
  const int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  for (int row = top; row <= bottom; ++row) {
    const int sourceRow = row + lines;
    for (int column = left; column <= right; ++column) {
      const int cell = row * pc::kColumns + column;
      if (sourceRow <= bottom) {
        const int source = sourceRow * pc::kColumns + column;
        store(cell, CharacterAt(source), AttributeAt(source));
      } else {
        store(cell, kBlank, attribute);
      }
    }
  }
}

}  // namespace model
