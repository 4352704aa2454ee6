// How the renderer is to speak to one terminal: its colours, whether it has
// REP, and the Linux console's way with bright colours. What a terminal has
// is korvex-intro's to find out (terminal/terminal_environment.h).
#pragma once

#include "host/text_render/colour_mode.h"

namespace text_render {

struct RenderOptions {
  ColourMode colours = ColourMode::kTrueColour;
  // REP (CSI n b) repeats the last glyph; not every terminal knows it.
  bool repeat = true;
  // Bright foregrounds as bold, backgrounds only dark (the Linux console).
  bool brightByBold = false;
};

// For a terminal with REP, as a recording is played (tmux, xterm).
RenderOptions RenderOptionsFor(ColourMode colours);

}  // namespace text_render
