// Which REP, colours and Linux-console spelling a terminal gets.
#include "frontends/common/render_options.h"

namespace frontend {

RenderOptions RenderOptionsFor(ColourMode colours) {
  return RenderOptions{colours, colours != ColourMode::kStandard16, false};
}

namespace {
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
}  // namespace

RenderOptions RenderOptionsFor(const TerminalEnvironment& environment) {
  RenderOptions options;
  options.colours = DetectColourMode(environment.term, environment.colorTerm);
  options.brightByBold = environment.term == "linux";
  // REP only where the terminal is known to have it: GNU screen and some
  // emulators that call themselves xterm drop the repeated cells.
  int vteVersion = 0;
  for (char c : environment.vteVersion) vteVersion = c >= '0' && c <= '9' ? vteVersion * 10 + (c - '0') : vteVersion;
  const std::string_view term = environment.term;
  const bool knownTerm = StartsWith(term, "tmux") || StartsWith(term, "foot") || StartsWith(term, "kitty") ||
                         StartsWith(term, "alacritty") || StartsWith(term, "wezterm");
  const bool xtermWithRep = StartsWith(term, "xterm") && (!environment.xtermVersion.empty() || vteVersion >= 5200);
  options.repeat = options.colours != ColourMode::kStandard16 && (knownTerm || xtermWithRep);
  return options;
}

}  // namespace frontend
