/*
 * Tests how the environment variables of a terminal, its terminfo entry and a forced colour mode
 * turn into render options. Small rules come first: the colour mode from two variables, then REP
 * and bold, then reading a version number. The later tests run the whole choice through
 * ChooseRendering, which is given FakeTerminfo as its lookup, so the results do not hang on the
 * machine's own database. Most tests are tables whose rows carry the input and the expected
 * result; a new case is a new row. The tests share no state and may run in any order.
 */
#include "frontends/terminal/terminal_environment.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using text_render::ColourMode;
using terminal::TerminfoEntry;

// COLORTERM counts when it is "truecolor" or "24bit"; "yes" leaves xterm-256color at 256 colours.
// TERM can settle the matter by itself: xterm-direct gives 24-bit colour with COLORTERM empty, and
// linux stays at 16 colours with it set. An empty TERM, like plain xterm, gives 256 colours.
TEST(DetectColourMode, FromTheEnvironment) {
  struct Row {
    const char* term;
    const char* colorTerm;
    ColourMode expected;
  } rows[] = {
      {"xterm-256color", "truecolor", ColourMode::kTrueColour},
      {"xterm-256color", "24bit", ColourMode::kTrueColour},
      {"tmux-256color", "truecolor", ColourMode::kTrueColour},
      {"xterm-kitty", "truecolor", ColourMode::kTrueColour},
      {"xterm-direct", "", ColourMode::kTrueColour},
      {"xterm-256color", "", ColourMode::kPalette256},
      {"screen-256color", "", ColourMode::kPalette256},
      {"xterm-256color", "yes", ColourMode::kPalette256},
      {"xterm", "", ColourMode::kPalette256},
      {"", "", ColourMode::kPalette256},
      {"linux", "", ColourMode::kStandard16},
      {"linux", "truecolor", ColourMode::kStandard16},  // inherited, but the console cannot
      {"linux-16color", "", ColourMode::kStandard16},
      {"xterm-16color", "", ColourMode::kStandard16},
      {"xterm-color", "", ColourMode::kStandard16},
      {"ansi", "", ColourMode::kStandard16},
  };
  for (const Row& row : rows) {
    // An EXPECT, so one wrong row does not hide those after it; the two variables in the message
    // tell which row it was.
    EXPECT_EQ(terminal::DetectColourMode(row.term, row.colorTerm), row.expected)
        << "TERM=" << row.term << " COLORTERM=" << row.colorTerm;
  }
}


// REP follows from the name for tmux-256color, but xterm-256color needs a version variable beside
// it. The VTE rows place the change above 5000 and no higher than 7600, without fixing the exact
// version. Of these names only linux gets its bright colours by bold.
TEST(RenderOptionsForTerminal, RepAndBoldFromTheEnvironment) {
  struct Row {
    const char* term;
    const char* colorTerm;
    const char* vte;
    const char* xterm;
    bool repeat;
    bool brightByBold;
  } rows[] = {
      {"tmux-256color", "truecolor", "", "", true, false},
      {"xterm-256color", "truecolor", "", "390", true, false},    // xterm itself
      {"xterm-256color", "truecolor", "7600", "", true, false},   // a VTE terminal with REP
      {"xterm-256color", "truecolor", "5000", "", false, false},  // a VTE from before REP
      {"xterm-256color", "", "", "", false, false},               // someone calling themselves xterm
      {"screen-256color", "", "", "", false, false},
      {"linux", "truecolor", "", "", false, true},
      {"", "", "", "", false, false},
  };
  for (const Row& row : rows) {
    // Designated initialisers must keep the order in which the struct declares its fields. Fields
    // left out keep their defaults, so no other marker has a say in these rows.
    const text_render::RenderOptions options = terminal::RenderOptionsForTerminal(terminal::TerminalEnvironment{.term = row.term, .colorTerm = row.colorTerm, .vteVersion = row.vte, .xtermVersion = row.xterm});
    EXPECT_EQ(options.repeat, row.repeat) << row.term << " " << row.vte << " " << row.xterm;
    EXPECT_EQ(options.brightByBold, row.brightByBold) << row.term;
  }
}


// A number above the limit gives the limit, however many digits it has: 1000001 becomes 1000000.
// Leading zeros are harmless, 000052 being 52. A sign, a space, a letter or empty text gives no
// value, which keeps bad input apart from a real 0.
TEST(ParseBoundedNumber, DigitsOnlyAndNoOverflow) {
  struct Row {
    const char* text;
    std::optional<int> value;
  } rows[] = {
      {"7600", 7600},
      {"0", 0},
      {"000052", 52},
      {"999999", 999999},
      {"1000000", 1000000},
      {"1000001", 1000000},
      {"2147483647", 1000000},
      {"99999999999999999999999999999999", 1000000},
      {"", std::nullopt},
      {"-5200", std::nullopt},
      {"+5200", std::nullopt},
      {"52a", std::nullopt},
      {" 5200", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(terminal::ParseBoundedNumber(row.text, 1'000'000), row.value) << row.text;
  // With the largest int as the limit, the arithmetic has no room to spare: 214748364 * 10 + 7
  // just fits an int, and with 8 as the last digit it no longer would.
  EXPECT_EQ(terminal::ParseBoundedNumber("2147483647", INT_MAX), INT_MAX);
  EXPECT_EQ(terminal::ParseBoundedNumber("2147483648", INT_MAX), INT_MAX);
}

// A terminfo database of a few entries, whatever the machine's holds.
TerminfoEntry FakeTerminfo(std::string_view term) {
  // The values are, in order, whether there is an entry, its number of colours (-1 for none given)
  // and whether the cursor can be placed. The table below expects the same of -1 as of 8: 16
  // colours, the bright ones by bold.
  if (term == "vt100") return TerminfoEntry{true, -1, true};
  if (term == "sun-color") return TerminfoEntry{true, 8, true};
  if (term == "mlterm") return TerminfoEntry{true, 8, true};
  if (term == "newterm-256") return TerminfoEntry{true, 256, true};
  if (term == "newterm-16") return TerminfoEntry{true, 16, true};
  // 16777216 is 256 * 256 * 256, a count that stands for 24-bit colour.
  if (term == "newterm-direct-ish") return TerminfoEntry{true, 16777216, true};
  if (term == "glass") return TerminfoEntry{true, -1, false};
  // Asked about a name the lists know: the lists must have decided.
  if (term.rfind("xterm", 0) == 0 || term == "linux") ADD_FAILURE() << "terminfo asked about " << term;
  // ADD_FAILURE does not leave the function, so a name reported above gets this empty entry too.
  // For other names it means that terminfo knows nothing, and the default of 256 colours is
  // expected.
  return TerminfoEntry{};
}

// A forced mode replaces the colours alone: linux forced to 24-bit colour still has bright by
// bold, and tmux-256color forced to 16 colours still has REP. In the rows that are not usable the
// last three values are mere fillers and are not compared.
TEST(ChooseRendering, NamesFirstThenTerminfoThenTheDefault) {
  struct Row {
    const char* term;
    const char* colorTerm;
    std::optional<ColourMode> forced;
    bool usable;
    ColourMode colours;
    bool repeat;
    bool brightByBold;
  } rows[] = {
      {"dumb", "", std::nullopt, false, ColourMode::kTrueColour, false, false},
      {"dumb", "truecolor", ColourMode::kTrueColour, false, ColourMode::kTrueColour, false, false},
      {"glass", "", std::nullopt, false, ColourMode::kTrueColour, false, false},  // no cursor addressing
      {"xterm-256color", "", std::nullopt, true, ColourMode::kPalette256, false, false},
      {"xterm-256color", "truecolor", std::nullopt, true, ColourMode::kTrueColour, false, false},
      {"tmux-256color", "truecolor", std::nullopt, true, ColourMode::kTrueColour, true, false},
      {"linux", "", std::nullopt, true, ColourMode::kStandard16, false, true},
      {"vt100", "", std::nullopt, true, ColourMode::kStandard16, false, true},
      {"sun-color", "", std::nullopt, true, ColourMode::kStandard16, false, true},
      {"newterm-16", "", std::nullopt, true, ColourMode::kStandard16, false, false},
      {"newterm-256", "", std::nullopt, true, ColourMode::kPalette256, false, false},
      {"newterm-direct-ish", "", std::nullopt, true, ColourMode::kTrueColour, false, false},
      // COLORTERM still decides 24-bit colour over terminfo's count.
      {"mlterm", "truecolor", std::nullopt, true, ColourMode::kTrueColour, false, false},
      // No entry: the lists' default.
      {"unheard-of", "", std::nullopt, true, ColourMode::kPalette256, false, false},
      {"", "", std::nullopt, true, ColourMode::kPalette256, false, false},
      // --colours overrides what was found, and nothing else.
      {"linux", "", ColourMode::kTrueColour, true, ColourMode::kTrueColour, false, true},
      {"tmux-256color", "truecolor", ColourMode::kStandard16, true, ColourMode::kStandard16, true, false},
      {"vt100", "", ColourMode::kPalette256, true, ColourMode::kPalette256, false, true},
  };
  for (const Row& row : rows) {
    const terminal::TerminalChoice choice =
        terminal::ChooseRendering(terminal::TerminalEnvironment{.term = row.term, .colorTerm = row.colorTerm}, row.forced, FakeTerminfo);
    const std::string context = std::string("TERM=") + row.term + " COLORTERM=" + row.colorTerm;
    EXPECT_EQ(choice.usable, row.usable) << context;
    if (!row.usable) {
      // Looks for a part of the reason, so the wording around it may change.
      EXPECT_NE(choice.whyNot.find("cannot place the cursor"), std::string::npos) << context;
      continue;
    }
    EXPECT_EQ(choice.options.colours, row.colours) << context;
    EXPECT_EQ(choice.options.repeat, row.repeat) << context;
    EXPECT_EQ(choice.options.brightByBold, row.brightByBold) << context;
  }
}

// A version too long for an int must end at the limit and not wrap round or be refused; either
// could make a new VTE look like one without REP.
TEST(ChooseRendering, AHugeVteVersionIsStillARecentVte) {
  const terminal::TerminalChoice choice = terminal::ChooseRendering(
      terminal::TerminalEnvironment{.term = "xterm-256color", .colorTerm = "truecolor", .vteVersion = "99999999999999999999"}, std::nullopt,
      FakeTerminfo);
  EXPECT_TRUE(choice.options.repeat);
  const terminal::TerminalChoice garbled = terminal::ChooseRendering(
      terminal::TerminalEnvironment{.term = "xterm-256color", .colorTerm = "truecolor", .vteVersion = "52x00"}, std::nullopt, FakeTerminfo);
  // Digits around a letter are not salvaged: the result is that of an xterm-256color with no VTE
  // version.
  EXPECT_FALSE(garbled.options.repeat);
}

// The markers terminals set of their own accord, as each terminal documents
// them, over whatever TERM and terminfo say; a multiplexer in between hides
// them, and --colours still decides.
TEST(ChooseRendering, TheTerminalsOwnMarkers) {
  // Colours and REP are separate columns because a marker may bring one without the other:
  // iTerm.app gives 24-bit colour but no REP. In the multiplexer rows the values come from TERM
  // and COLORTERM: REP under tmux-256color is tmux's, and screen has none despite WezTerm's
  // marker.
  struct Row {
    terminal::TerminalEnvironment environment;
    std::optional<ColourMode> forced;
    ColourMode colours;
    bool repeat;
  } rows[] = {
      {{.term = "xterm-kitty"}, std::nullopt, ColourMode::kTrueColour, true},
      {{.term = "xterm-256color", .kittyWindowId = "1"}, std::nullopt, ColourMode::kTrueColour, true},
      {{.term = "xterm-kitty", .colorTerm = "truecolor"}, ColourMode::kPalette256, ColourMode::kPalette256, true},
      // mlterm's own TERM has 8 colours in terminfo; mlterm shows 256.
      {{.term = "mlterm", .mlterm = "3.9.3"}, std::nullopt, ColourMode::kPalette256, false},
      {{.term = "xterm", .mlterm = "3.9.3"}, std::nullopt, ColourMode::kPalette256, false},
      {{.term = "xterm-256color", .termProgram = "WezTerm"}, std::nullopt, ColourMode::kTrueColour, true},
      {{.term = "xterm-256color", .termProgram = "iTerm.app"}, std::nullopt, ColourMode::kTrueColour, false},
      {{.term = "xterm-256color", .wtSession = "0b9a52e4-6f3c-4d44-9d2e-0123456789ab"}, std::nullopt,
       ColourMode::kTrueColour, false},
      {{.term = "xterm-256color", .konsoleVersion = "220401"}, std::nullopt, ColourMode::kTrueColour, false},
      // Apple's Terminal has no 24-bit colour, whatever COLORTERM came along.
      {{.term = "xterm-256color", .colorTerm = "truecolor", .termProgram = "Apple_Terminal"}, std::nullopt,
       ColourMode::kPalette256, false},
      {{.term = "xterm-256color", .termProgram = "vscode"}, std::nullopt, ColourMode::kPalette256, false},
      // tmux or screen inside kitty: the multiplexer's TERM and COLORTERM.
      {{.term = "tmux-256color", .kittyWindowId = "1"}, std::nullopt, ColourMode::kPalette256, true},
      {{.term = "screen-256color", .mlterm = "3.9.3"}, std::nullopt, ColourMode::kPalette256, false},
      {{.term = "screen", .colorTerm = "truecolor", .termProgram = "WezTerm"}, std::nullopt, ColourMode::kTrueColour,
       false},
  };
  for (const Row& row : rows) {
    const terminal::TerminalEnvironment& e = row.environment;
    const std::string context = std::string("TERM=") + std::string(e.term) + " KITTY_WINDOW_ID=" +
                                std::string(e.kittyWindowId) + " MLTERM=" + std::string(e.mlterm) +
                                " TERM_PROGRAM=" + std::string(e.termProgram);
    const terminal::TerminalChoice choice = terminal::ChooseRendering(e, row.forced, FakeTerminfo);
    // An ASSERT, unlike the checks below, since the options of a refused terminal would mean
    // nothing; it ends the test at that row.
    ASSERT_TRUE(choice.usable) << context;
    EXPECT_EQ(choice.options.colours, row.colours) << context;
    EXPECT_EQ(choice.options.repeat, row.repeat) << context;
    // The same for all rows, hence no column. It matters for mlterm, whose 8 terminfo colours
    // would otherwise suggest bright by bold, as they do for sun-color.
    EXPECT_FALSE(choice.options.brightByBold) << context;
  }
}

}  // namespace
