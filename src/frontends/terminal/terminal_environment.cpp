#include "frontends/terminal/terminal_environment.h"

#include <cstdlib>

#include "host/cli/command_line.h"

namespace {

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }
bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool SixteenColourName(std::string_view term) {
  return term == "linux" || StartsWith(term, "linux-") || term == "cons25" || term == "ansi" ||
         EndsWith(term, "-16color") || term == "xterm-color" || term == "rxvt" || term == "vt220";
}

bool TrueColourSaid(std::string_view term, std::string_view colorTerm) {
  return colorTerm == "truecolor" || colorTerm == "24bit" || EndsWith(term, "-direct");
}

// Terminals whose names say enough: the 16-colour ones above and these.
bool KnownName(std::string_view term) {
  for (std::string_view family : {"xterm", "tmux", "screen", "foot", "kitty", "alacritty", "wezterm",
                                  "rxvt-unicode", "vte", "gnome", "konsole", "putty", "st-", "iterm"}) {
    if (StartsWith(term, family)) return true;
  }
  return term == "st" || SixteenColourName(term) || EndsWith(term, "-256color") || EndsWith(term, "-direct");
}

constexpr int kVteVersionLimit = 1'000'000;

using text_render::ColourMode;
using Field = std::string_view terminal::TerminalEnvironment::*;
using Env = terminal::TerminalEnvironment;

// Terminals that name themselves in the environment of their own accord.
// `value` empty: any value that is set. Where each terminal says so:
constexpr struct Marker {
  Field variable;
  std::string_view value;
  ColourMode colours;
  bool repeat;
} kMarkers[] = {
    // kitty: its `term` option defaults to xterm-kitty (kitty.conf), and it
    // sets KITTY_WINDOW_ID in every window (changelog of 0.9.1, issue 532).
    // 24-bit colour and REP.
    {&Env::term, "xterm-kitty", ColourMode::kTrueColour, true},
    {&Env::kittyWindowId, "", ColourMode::kTrueColour, true},
    // mlterm: MLTERM=its version for the shell (its ChangeLog: "MLTERM=X.X.X
    // environmental variable is set"). It rounds 24-bit colour to its
    // 256-colour palette, and its own TERM's terminfo entry says 8.
    {&Env::mlterm, "", ColourMode::kPalette256, false},
    // WezTerm: TERM_PROGRAM=WezTerm (wezterm.org, the `term` option's page:
    // it sets TERM, COLORTERM, TERM_PROGRAM and TERM_PROGRAM_VERSION).
    {&Env::termProgram, "WezTerm", ColourMode::kTrueColour, true},
    // iTerm2: TERM_PROGRAM=iTerm.app, which its own shell integration
    // scripts look for to know they run in it.
    {&Env::termProgram, "iTerm.app", ColourMode::kTrueColour, false},
    // Windows Terminal: WT_SESSION, a GUID for each session ("set
    // identifying environment variable for new connections", in the change
    // that gave its connections one).
    {&Env::wtSession, "", ColourMode::kTrueColour, false},
    // Konsole: KONSOLE_VERSION, set in the environment of each session.
    {&Env::konsoleVersion, "", ColourMode::kTrueColour, false},
    // Apple's Terminal: TERM_PROGRAM=Apple_Terminal, set in the environment
    // of each window; 256 colours, no 24-bit colour.
    {&Env::termProgram, "Apple_Terminal", ColourMode::kPalette256, false},
};

// A multiplexer stands between the program and the terminal that set a
// marker; what it passes on is what its own TERM and COLORTERM say.
bool InsideMultiplexer(std::string_view term) { return StartsWith(term, "tmux") || StartsWith(term, "screen"); }

const Marker* MarkerOf(const Env& environment) {
  if (InsideMultiplexer(environment.term)) return nullptr;
  for (const Marker& marker : kMarkers) {
    const std::string_view found = environment.*marker.variable;
    if (!found.empty() && (marker.value.empty() || found == marker.value)) return &marker;
  }
  return nullptr;
}

}  // namespace

namespace terminal {

using text_render::RenderOptions;

TerminalEnvironment TerminalEnvironment::OfThisProcess() {
  const auto get = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
  };
  return {get("TERM"),         get("COLORTERM"),  get("VTE_VERSION"),   get("XTERM_VERSION"),
          get("KITTY_WINDOW_ID"), get("MLTERM"), get("TERM_PROGRAM"), get("WT_SESSION"),
          get("KONSOLE_VERSION")};
}

ColourMode DetectColourMode(std::string_view term, std::string_view colorTerm) {
  // The Linux console takes 24-bit codes but shows them in its 16 colours
  // badly; a COLORTERM inherited from elsewhere does not change that.
  if (SixteenColourName(term)) return ColourMode::kStandard16;
  if (TrueColourSaid(term, colorTerm)) return ColourMode::kTrueColour;
  return ColourMode::kPalette256;
}

text_render::RenderOptions RenderOptionsForTerminal(const TerminalEnvironment& environment) {
  RenderOptions options;
  if (const Marker* marker = MarkerOf(environment)) {
    options.colours = marker->colours;
    options.brightByBold = false;
    options.repeat = marker->repeat;
    return options;
  }
  options.colours = DetectColourMode(environment.term, environment.colorTerm);
  options.brightByBold = environment.term == "linux";
  // REP only where the terminal is known to have it: GNU screen and some
  // emulators that call themselves xterm drop the repeated cells.
  const int vteVersion = terminal::ParseBoundedNumber(environment.vteVersion, kVteVersionLimit).value_or(0);
  const std::string_view term = environment.term;
  const bool knownTerm = StartsWith(term, "tmux") || StartsWith(term, "foot") || StartsWith(term, "kitty") ||
                         StartsWith(term, "alacritty") || StartsWith(term, "wezterm");
  const bool xtermWithRep = StartsWith(term, "xterm") && (!environment.xtermVersion.empty() || vteVersion >= 5200);
  options.repeat = options.colours != ColourMode::kStandard16 && (knownTerm || xtermWithRep);
  return options;
}


std::optional<int> ParseBoundedNumber(std::string_view text, int limit) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // Digits alone: the one way the number parser refuses them is a number
  // beyond the limit, which saturates here instead.
  return static_cast<int>(cli::WholeNumber(text, 0, limit).value_or(limit));
}

TerminalChoice ChooseRendering(const terminal::TerminalEnvironment& environment,
                               std::optional<text_render::ColourMode> forced, const TerminfoLookup& lookUp) {
  TerminalChoice choice;
  const std::string_view term = environment.term;
  if (term == "dumb") {
    choice.whyNot = "cannot place the cursor on this terminal (TERM=dumb)";
    return choice;
  }
  choice.usable = true;
  choice.options = RenderOptionsForTerminal(environment);
  if (!term.empty() && !KnownName(term) && lookUp && MarkerOf(environment) == nullptr) {
    const TerminfoEntry entry = lookUp(term);
    if (entry.found && !entry.placesCursor) {
      choice.usable = false;
      choice.whyNot = "cannot place the cursor on this terminal (TERM=" + std::string(term) + " has no cup)";
      return choice;
    }
    if (entry.found && !TrueColourSaid(term, environment.colorTerm)) {
      if (entry.colours >= 1 << 24) {
        choice.options.colours = text_render::ColourMode::kTrueColour;
      } else if (entry.colours >= 256) {
        choice.options.colours = text_render::ColourMode::kPalette256;
      } else {
        choice.options.colours = text_render::ColourMode::kStandard16;
        // Eight colours or fewer: the bright ones as bold, as the Linux
        // console takes them.
        choice.options.brightByBold = entry.colours < 16;
      }
    }
  }
  if (forced) choice.options.colours = *forced;
  return choice;
}

}  // namespace terminal
