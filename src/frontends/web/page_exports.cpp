// What the page's script calls: one run of the intro at a time on a fresh
// modelled PC, keystrokes and Ctrl-Break into it, the page's visibility, and
// the VGA's picture of it for the canvas.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/vga/rasteriser.h"
#include "frontends/web/web_clock.h"
#include "program/intro/entry.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"

namespace {

constexpr int kRgbaBytes = vga::kFrameWidthPx * vga::kFrameHeightPx * 4;

struct Pc {
  web::WebClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine{clock, keyboard};
};

// The last run's PC stays after the intro ends: the page keeps showing its
// screen, cursor blinking, until a replay.
std::unique_ptr<Pc> current;
bool pageHidden = false;
vga::Frame frame;
vga::Frame shownFrame;  // what the canvas has
vga::ScreenState shownState;  // what it was drawn from
std::int64_t shownFrameNumber = 0;
bool anyShown = false;
int drawnTop = 0;
int drawnEnd = 0;
std::vector<std::uint8_t> rgba(kRgbaBytes, 0xFF);


}  // namespace

extern "C" {

// Runs the intro from start to exit; the page calls it asynchronously, as
// it gives the thread back in every wait. `passes` above 0 ends the drips
// after that pass with a keystroke of the PC's own. Returns the exit code.
EMSCRIPTEN_KEEPALIVE int korvex_run(int passes) {
  current = std::make_unique<Pc>();
  if (pageHidden) current->clock.Pause();
  current->machine.EndAfterPasses(passes);
  return current->machine.Run(IntroMain);
}

// Loop play's stop: the run ends at its next service call with 0.
EMSCRIPTEN_KEEPALIVE void korvex_stop() {
  if (current && !current->machine.Ended()) current->machine.RequestStop();
}

EMSCRIPTEN_KEEPALIVE void korvex_key() {
  if (current && !current->machine.Ended()) current->machine.RequestKeystroke(model::kEnterKeystroke);
}

// Returns the intro's time at which Ctrl-Break arrived, in milliseconds, or
// -1 when no intro is running.
EMSCRIPTEN_KEEPALIVE double korvex_ctrl_break() {
  if (!current || current->machine.Ended()) return -1;
  current->machine.RequestCtrlBreak();
  return static_cast<double>(current->clock.NowUs()) / 1000.0;
}

EMSCRIPTEN_KEEPALIVE void korvex_set_hidden(int hidden) {
  pageHidden = hidden != 0;
  if (!current) return;
  if (pageHidden) {
    current->clock.Pause();
  } else {
    current->clock.Resume();
  }
}

// Draws the frame the VGA is showing now; returns where its 720x400 RGBA
// pixels are, or 0 when the canvas has it already (most frames once the
// intro has ended) or before the first run. The screen's state is compared
// first, so a frame that cannot differ is not drawn at all; of one that is
// drawn, only the scan lines from korvex_drawn_top to korvex_drawn_end
// changed, and only they are converted.
EMSCRIPTEN_KEEPALIVE std::uint8_t* korvex_draw() {
  if (!current) return nullptr;
  const vga::ScreenState state = vga::CaptureState(current->machine);
  const std::int64_t frameNumber = vga::FrameNumberAtUs(current->clock.ScheduleUs());
  if (anyShown && vga::SamePicture(state, frameNumber, shownState, shownFrameNumber)) return nullptr;
  shownState = state;
  shownFrameNumber = frameNumber;
  vga::Rasterise(state, frameNumber, frame);
  const auto lineDiffers = [](int line) {
    const auto begin = static_cast<std::ptrdiff_t>(line) * vga::kFrameWidthPx;
    return !std::equal(frame.pixels.begin() + begin, frame.pixels.begin() + begin + vga::kFrameWidthPx,
                       shownFrame.pixels.begin() + begin);
  };
  int top = 0;
  int end = vga::kFrameHeightPx;
  if (anyShown) {
    while (top < end && !lineDiffers(top)) ++top;
    while (end > top && !lineDiffers(end - 1)) --end;
    if (top == end) return nullptr;  // a new state, the same picture
  }
  std::swap(frame, shownFrame);
  anyShown = true;
  drawnTop = top;
  drawnEnd = end;
  std::uint8_t* out = rgba.data() + static_cast<std::ptrdiff_t>(top) * vga::kFrameWidthPx * 4;
  for (auto pixel = shownFrame.pixels.begin() + static_cast<std::ptrdiff_t>(top) * vga::kFrameWidthPx,
            last = shownFrame.pixels.begin() + static_cast<std::ptrdiff_t>(end) * vga::kFrameWidthPx;
       pixel != last; ++pixel) {
    out[0] = pixel->red;
    out[1] = pixel->green;
    out[2] = pixel->blue;
    out += 4;  // alpha stays opaque
  }
  return rgba.data();
}

// After the intro has ended its screen stays as it is and only blinking and
// the cursor change the picture: milliseconds until the next frame where
// either turns, for the page to sleep until then; -1 while the intro runs.
EMSCRIPTEN_KEEPALIVE double korvex_idle_ms() {
  if (!current || !current->machine.Ended()) return -1;
  const std::int64_t nowUs = current->clock.ScheduleUs();
  const std::int64_t now = vga::FrameNumberAtUs(nowUs);
  std::int64_t next = now + 1;
  while (vga::CursorPhaseOn(next) == vga::CursorPhaseOn(now) &&
         vga::BlinkingForegroundShown(next) == vga::BlinkingForegroundShown(now)) {
    ++next;
  }
  return static_cast<double>(vga::FrameStartUs(next) - nowUs) / 1000.0;
}

// The scan lines korvex_draw's last picture changed: [top, end).
EMSCRIPTEN_KEEPALIVE int korvex_drawn_top() { return drawnTop; }
EMSCRIPTEN_KEEPALIVE int korvex_drawn_end() { return drawnEnd; }

}  // extern "C"
