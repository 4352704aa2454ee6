// How the renderer is to speak to one terminal: its colours, whether it has
// REP, and the Linux console's way with bright colours.
#pragma once

#include <string_view>

#include "frontends/common/colour_mode.h"

namespace frontend {

struct RenderOptions {
  ColourMode colours = ColourMode::kTrueColour;
  // REP (CSI n b) repeats the last glyph; not every terminal knows it.
  bool repeat = true;
  // Bright foregrounds as bold, backgrounds only dark (the Linux console).
  bool brightByBold = false;
};

// What the environment says of the terminal (empty strings when unset).
struct TerminalEnvironment {
  std::string_view term;
  std::string_view colorTerm;
  std::string_view vteVersion;    // VTE_VERSION
  std::string_view xtermVersion;  // XTERM_VERSION
};

// For a terminal with REP, as a recording is played (tmux, xterm).
RenderOptions RenderOptionsFor(ColourMode colours);
// Decided from the environment alone.
RenderOptions RenderOptionsFor(const TerminalEnvironment& environment);

}  // namespace frontend
