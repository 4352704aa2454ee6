#include "program/console/cursor_motion.h"

#include "program/console/console_state.h"

namespace console_detail {

pc::CursorPosition ActOnCharacter(pc::CursorPosition position, std::uint8_t character) {
  switch (character) {
    case kBell:
      pc::SoundBell();
      return position;
    case kBackspace:
      if (position.column > Window.left) --position.column;
      return position;
    case kCarriageReturn:
      position.column = Window.left;
      return position;
    case kLineFeed:
      position.row = LineFeedRow(position.row);
      return position;
    default:
      ++position.column;
      if (position.column > Window.right) {
        position.column = Window.left;
        position.row = LineFeedRow(position.row);
      }
      return position;
  }
}

}  // namespace console_detail
