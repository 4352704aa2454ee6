/*
 * Routes each key by two flags, keysIgnored first, so that an ignored key does not set keyAfterEnd
 * either.
 */
#include "frontends/window/window_input.h"

namespace window {

void WindowInput::OnKeystroke(std::uint16_t key) {
  if (keysIgnored) return;
  if (introEnded) {
    keyAfterEnd = true;
  } else {
    controls.Keystroke(key);
  }
}

void WindowInput::OnCtrlBreak() {
  if (keysIgnored) return;
  if (introEnded) {
    keyAfterEnd = true;
  } else {
    controls.CtrlBreak();
  }
}

}  // namespace window
