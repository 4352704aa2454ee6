// The window itself, through SDL2: the only file pair that knows SDL. It
// shows a card's frames (the VGA's 720x400 unless told another size)
// scaled with sharp (nearest-neighbour) pixels into the largest 4:3 (or,
// without aspect, the frame's own shape) rectangle the window holds, and
// turns the user's input into a few plain events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/vga/rasteriser.h"

namespace window {

struct DisplayOptions {
  int scale = 1;
  bool aspect = true;
  bool fullscreen = false;  // start in full screen (the desktop's size)
  int frameWidthPx = vga::kFrameWidthPx;  // the card's picture; every frame Show gets is this size
  int frameHeightPx = vga::kFrameHeightPx;
  // Draw into this X window of another program's (a screensaver's) instead
  // of opening one; kRootWindow for the screen's root window.
  unsigned long foreignWindow = 0;
};
constexpr unsigned long kRootWindow = ~0ul;

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void OnKeystroke(std::uint16_t key) = 0;  // BIOS word: scan code, character
  virtual void OnCtrlBreak() = 0;
  virtual void OnClose() = 0;
};

// When the display's connection is lost (the client killed by another, the
// X server gone), the process ends at once with `code()`, from whichever
// thread met the loss, and nothing on standard error.
void SetCodeWhenDisplayLost(int (*code)());

class SdlDisplay {
 public:
  // Null with the reason in `error` when there is no display to open.
  static std::unique_ptr<SdlDisplay> Open(const DisplayOptions& options, std::string& error);
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // A line for standard error about the window as it was opened (a --scale
  // too large for the screen), or "".
  const std::string& Notice() const { return notice_; }

  void Show(const vga::Frame& frame);
  // Handles input for up to `timeoutMs` (returns at the first event, or at
  // once with 0); Alt+Enter and redrawing after exposure happen here.
  void Pump(int timeoutMs, InputSink& sink);

 private:
  struct Sdl;
  explicit SdlDisplay(std::unique_ptr<Sdl> sdl);
  static std::unique_ptr<SdlDisplay> OpenForeign(std::unique_ptr<Sdl> sdl, const DisplayOptions& options,
                                                 std::string& error);
  void Present();
  void Handle(const void* event, InputSink& sink);
  std::unique_ptr<Sdl> sdl_;
  std::string notice_;
};

}  // namespace window
