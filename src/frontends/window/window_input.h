// The window's input on the window's thread: before the intro ends, keys
// and Ctrl-Break go to the intro through the controls; after it, any of
// them asks the window to go. A screensaver's module leaves every key to
// the screensaver.
#pragma once

#include <cstdint>

#include "frontends/window/controls.h"
#include "frontends/window/sdl_display.h"

namespace window {

struct WindowInput final : InputSink {
  Controls& controls;
  const bool keysIgnored;  // a screensaver's module: the keys are the screensaver's
  bool introEnded = false;
  bool closed = false;
  bool keyAfterEnd = false;
  WindowInput(Controls& c, bool ignoreKeys) : controls(c), keysIgnored(ignoreKeys) {}
  void OnKeystroke(std::uint16_t key) override;
  void OnCtrlBreak() override;
  void OnClose() override { closed = true; }
};

}  // namespace window
