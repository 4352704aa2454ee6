#include "frontends/terminal/painter.h"

namespace terminal {

void TextPainter::Resized(const TerminalSize& size, bool fits) {
  if (fits) renderer_.ShowRows(size.rows);
  renderer_.Invalidate();
}

bool TextPainter::Paint(const model::Machine& machine, const ScreenChange& change, std::int64_t, std::string& out) {
  text_render::ScreenFrame frame = text_render::FrameOf(machine);
  frame.changedRows = change.changedRows;
  const int cursorCell = frame.cursorVisible ? frame.cursorCell : -1;
  if (!change.dirty && cursorCell == lastCursorCell_) return false;
  renderer_.Render(frame, out);
  lastCursorCell_ = cursorCell;
  return true;
}

void TextPainter::Leave(const model::Machine& machine, std::string& out) {
  renderer_.Leave(text_render::FrameOf(machine), out);
}

}  // namespace terminal
