// What korvex-intro makes of its terminal, from the environment alone (the
// intro asks the terminal nothing but for --pixels, where the answers are
// read apart from the keys) and,
// for a TERM the name lists do not know, the terminfo database. Pure: the
// terminfo look-up comes in as a function, so that tests do not depend on
// the machine's database.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/text_render/render_options.h"

namespace terminal {

// What the environment says of the terminal (empty strings when unset).
struct TerminalEnvironment {
  // From the process's environment.
  static TerminalEnvironment OfThisProcess();

  std::string_view term{};
  std::string_view colorTerm{};
  std::string_view vteVersion{};    // VTE_VERSION
  std::string_view xtermVersion{};  // XTERM_VERSION
  // Set by terminals of their own accord, whatever TERM says.
  std::string_view kittyWindowId{};   // KITTY_WINDOW_ID
  std::string_view mlterm{};          // MLTERM
  std::string_view termProgram{};     // TERM_PROGRAM
  std::string_view wtSession{};       // WT_SESSION
  std::string_view konsoleVersion{};  // KONSOLE_VERSION
};

// TERM and COLORTERM as found, by the name lists alone.
text_render::ColourMode DetectColourMode(std::string_view term, std::string_view colorTerm);
// The name lists alone.
text_render::RenderOptions RenderOptionsForTerminal(const TerminalEnvironment& environment);


// A terminfo entry, as far as the intro cares.
struct TerminfoEntry {
  bool found = false;
  int colours = -1;  // "colors"; -1 when absent
  bool placesCursor = false;  // has "cup"
};
using TerminfoLookup = std::function<TerminfoEntry(std::string_view term)>;

struct TerminalChoice {
  bool usable = false;
  std::string whyNot;  // when not usable
  text_render::RenderOptions options;
};

// A terminal's own marker decides colours and REP; inside tmux or screen,
// or without a marker, the names decide REP and 24-bit colour, and for a
// TERM they do not know the number of colours comes from terminfo when it
// has an entry. An entry without cursor addressing makes the terminal
// unusable, as TERM=dumb is.
// `forced` (from --colours) overrides the colours found.
TerminalChoice ChooseRendering(const terminal::TerminalEnvironment& environment,
                               std::optional<text_render::ColourMode> forced, const TerminfoLookup& lookUp);

// A decimal number of the environment, only digits, saturating at `limit`
// (no overflow however long); nullopt when it is not such a number.
std::optional<int> ParseBoundedNumber(std::string_view text, int limit);

}  // namespace terminal
