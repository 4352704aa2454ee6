// What the page's script calls: plays of the intro on the shared driver, one
// at a time, each run on a fresh modelled PC; keystrokes and Ctrl-Break into
// it, the page's visibility, and the card's picture of it for the canvas.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "frontends/web/page_play.h"
#include "host/cli/play_options.h"
#include "host/vga/card.h"
#include "host/vga/indexed_picture.h"
#include "host/vga/rasteriser.h"
#include "pc/model/adapter.h"

namespace {

web::PagePlay page;
// The card the picture is drawn for: the current run's.
model::Adapter pictureAdapter = model::Adapter::kVga;
std::unique_ptr<vga::IndexedPicture> picture = std::make_unique<vga::IndexedPicture>();
vga::ScreenState shownState;  // what the picture was last brought to
std::int64_t shownFrameNumber = 0;
bool anyShown = false;
// korvex_draw's last change: for each row of cells, left, top, right and
// bottom in pixels (an empty rectangle where nothing changed).
std::array<vga::PixelRect, pc::kRows> changedRects{};
// The colour table as RGBA, and the picture's colours for a canvas that
// cannot look them up itself (the VGA's picture is the largest of the
// cards').
std::array<std::uint32_t, vga::kColourSlots> rgbaColours{};
std::vector<std::uint32_t> rgba(static_cast<std::size_t>(vga::kFrameWidthPx) * vga::kFrameHeightPx, 0);

std::uint32_t Rgba(vga::Rgb8 colour) {
  // Little-endian memory: red first, alpha opaque.
  return 0xFF000000u | static_cast<std::uint32_t>(colour.blue) << 16 | static_cast<std::uint32_t>(colour.green) << 8 |
         colour.red;
}

}  // namespace

extern "C" {

// The display card of the runs that begin from now on, by its number in
// model::Adapter (the page's settings name them): 1 when there is such a
// card, 0 otherwise.
EMSCRIPTEN_KEEPALIVE int korvex_set_adapter(int number) {
  if (number < 0 || number >= static_cast<int>(model::kAdapterTraits.size())) return 0;
  page.SetAdapter(static_cast<model::Adapter>(number));
  return 1;
}

// The settings of the runs that begin from now on, as korvex-intro's
// --passes, --loop and --pause: `passes` 0 and `pauseMs` -1 when not given.
EMSCRIPTEN_KEEPALIVE void korvex_set_options(int passes, int loop, double pauseMs) {
  page.SetOptions({.passes = passes, .loop = loop != 0, .pauseMs = static_cast<std::int64_t>(pauseMs)});
}

// Plays the intro, in loop play again and again, until the play ends; the
// page calls it asynchronously, as it gives the thread back in every wait.
// `typedAhead` keys came before it; `atOnce` not 0: no wait is waited for,
// and the play has ended when this returns. Returns the exit code.
EMSCRIPTEN_KEEPALIVE int korvex_play(int typedAhead, int atOnce) { return page.Play(typedAhead, atOnce != 0); }

// The passes of the drips the current run has been through (the page's
// hint that a key ends them comes after the first).
EMSCRIPTEN_KEEPALIVE int korvex_passes_done() { return page.Current() ? page.Current()->passCount.passes : 0; }

// Ends the play: the run at its next service call with 0, no waits more.
EMSCRIPTEN_KEEPALIVE void korvex_stop() { page.Stop(); }

EMSCRIPTEN_KEEPALIVE void korvex_key() { page.Key(); }

// Returns the intro's time at which Ctrl-Break arrived, in milliseconds, or
// -1 when no intro is running.
EMSCRIPTEN_KEEPALIVE double korvex_ctrl_break() {
  page.CtrlBreak();
  web::Pc* pc = page.Current();
  if (!page.Playing() || pc->machine.Ended()) return -1;
  return static_cast<double>(pc->clock.NowUs()) / 1000.0;
}

EMSCRIPTEN_KEEPALIVE void korvex_set_hidden(int hidden) { page.SetHidden(hidden != 0); }

// Brings the picture to the frame the card is showing now. Returns 0 when
// nothing changed (most frames once the intro has ended, and before the first
// run); otherwise bit 0: the colour slots in korvex_changed_rects changed, bit 1:
// the colour table changed. The screen's state is compared first, so a frame
// that cannot differ costs no drawing at all.
EMSCRIPTEN_KEEPALIVE int korvex_draw() {
  web::Pc* pc = page.Current();
  if (pc == nullptr) return 0;
  if (pc->adapter != pictureAdapter) {
    pictureAdapter = pc->adapter;
    picture = std::make_unique<vga::IndexedPicture>(vga::CardFor(pictureAdapter));
    anyShown = false;
  }
  const vga::ScreenState state = vga::CaptureState(pc->machine);
  const std::int64_t frameNumber = vga::FrameNumberAtUs(pc->clock.ScheduleUs());
  if (anyShown && vga::SamePicture(state, frameNumber, shownState, shownFrameNumber)) return 0;
  shownState = state;
  shownFrameNumber = frameNumber;
  anyShown = true;
  const vga::PictureChange change = picture->Update(state, frameNumber);
  changedRects = change.rows;
  if (change.colours) {
    for (int slot = 0; slot < vga::kColourSlots; ++slot) {
      rgbaColours[static_cast<std::size_t>(slot)] = Rgba(picture->Colours()[static_cast<std::size_t>(slot)]);
    }
  }
  return (change.Pixels() ? 1 : 0) | (change.colours ? 2 : 0);
}

// The picture's colour slots (16 bits each; 720x400 on the VGA, the card's
// size on another), and the colour table's 512 RGBA entries.
EMSCRIPTEN_KEEPALIVE const std::uint16_t* korvex_slots() { return picture->Slots().data(); }
EMSCRIPTEN_KEEPALIVE const std::uint32_t* korvex_colours() { return rgbaColours.data(); }

// The picture in RGBA, each slot looked up, within [left, right) x [top,
// bottom): for a canvas that cannot look colours up itself.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* korvex_rgba(int left, int top, int right, int bottom) {
  const std::uint16_t* slots = picture->Slots().data();
  const int width = picture->WidthPx();
  for (int y = top; y < bottom; ++y) {
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(y) * width + left,
                        last = static_cast<std::ptrdiff_t>(y) * width + right;
         i < last; ++i) {
      rgba[static_cast<std::size_t>(i)] = rgbaColours[slots[i]];
    }
  }
  return rgba.data();
}

// After the intro has ended its screen stays as it is and only blinking and
// the cursor change the picture: milliseconds until the next frame where
// either turns, for the page to sleep until then; -1 while the intro runs.
EMSCRIPTEN_KEEPALIVE double korvex_idle_ms() {
  web::Pc* pc = page.Current();
  if (pc == nullptr || !pc->machine.Ended()) return -1;
  const std::int64_t nowUs = pc->clock.ScheduleUs();
  const std::int64_t now = vga::FrameNumberAtUs(nowUs);
  std::int64_t next = now + 1;
  while (vga::CursorPhaseOn(next) == vga::CursorPhaseOn(now) &&
         vga::BlinkingForegroundShown(next) == vga::BlinkingForegroundShown(now)) {
    ++next;
  }
  return static_cast<double>(vga::FrameStartUs(next) - nowUs) / 1000.0;
}

// The rectangles korvex_draw last changed, one a row of cells: 25 of four
// 32-bit integers, left, top, right and bottom.
EMSCRIPTEN_KEEPALIVE const vga::PixelRect* korvex_changed_rects() { return changedRects.data(); }

}  // extern "C"
