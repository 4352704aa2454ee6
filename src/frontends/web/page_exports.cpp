// What the page's script calls: one run of the intro at a time on a fresh
// modelled PC, keystrokes and Ctrl-Break into it, the page's visibility, and
// the VGA's picture of it for the canvas.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "vga/rasteriser.h"
#include "frontends/web/web_clock.h"
#include "intro/intro.h"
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
bool anyShown = false;
std::vector<std::uint8_t> rgba(kRgbaBytes, 0xFF);

void RunIntro() { IntroMain(); }

}  // namespace

extern "C" {

// Runs the intro from start to exit; the page calls it asynchronously, as
// it gives the thread back in every wait. Returns the exit code.
EMSCRIPTEN_KEEPALIVE int korvex_run() {
  current = std::make_unique<Pc>();
  if (pageHidden) current->clock.Pause();
  return current->machine.Run(RunIntro);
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
// intro has ended) or before the first run.
EMSCRIPTEN_KEEPALIVE std::uint8_t* korvex_draw() {
  if (!current) return nullptr;
  vga::Rasterise(vga::CaptureState(current->machine), vga::FrameNumberAtUs(current->clock.ScheduleUs()), frame);
  if (anyShown && frame == shownFrame) return nullptr;
  std::swap(frame, shownFrame);
  anyShown = true;
  std::uint8_t* out = rgba.data();
  for (const vga::Rgb8& pixel : shownFrame.pixels) {
    out[0] = pixel.red;
    out[1] = pixel.green;
    out[2] = pixel.blue;
    out += 4;  // alpha stays opaque
  }
  return rgba.data();
}

}  // extern "C"
