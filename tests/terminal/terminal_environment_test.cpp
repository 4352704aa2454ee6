#include "frontends/terminal/terminal_environment.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using text_render::ColourMode;
using terminal::TerminfoEntry;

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
    EXPECT_EQ(terminal::DetectColourMode(row.term, row.colorTerm), row.expected)
        << "TERM=" << row.term << " COLORTERM=" << row.colorTerm;
  }
}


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
    const text_render::RenderOptions options = terminal::RenderOptionsForTerminal(terminal::TerminalEnvironment{row.term, row.colorTerm, row.vte, row.xterm});
    EXPECT_EQ(options.repeat, row.repeat) << row.term << " " << row.vte << " " << row.xterm;
    EXPECT_EQ(options.brightByBold, row.brightByBold) << row.term;
  }
}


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
  EXPECT_EQ(terminal::ParseBoundedNumber("2147483647", INT_MAX), INT_MAX);
  EXPECT_EQ(terminal::ParseBoundedNumber("2147483648", INT_MAX), INT_MAX);
}

// A terminfo database of a few entries, whatever the machine's holds.
TerminfoEntry FakeTerminfo(std::string_view term) {
  if (term == "vt100") return TerminfoEntry{true, -1, true};
  if (term == "sun-color") return TerminfoEntry{true, 8, true};
  if (term == "mlterm") return TerminfoEntry{true, 8, true};
  if (term == "newterm-256") return TerminfoEntry{true, 256, true};
  if (term == "newterm-16") return TerminfoEntry{true, 16, true};
  if (term == "newterm-direct-ish") return TerminfoEntry{true, 16777216, true};
  if (term == "glass") return TerminfoEntry{true, -1, false};
  // Asked about a name the lists know: the lists must have decided.
  if (term.rfind("xterm", 0) == 0 || term == "linux") ADD_FAILURE() << "terminfo asked about " << term;
  return TerminfoEntry{};
}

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
        terminal::ChooseRendering(terminal::TerminalEnvironment{row.term, row.colorTerm, "", ""}, row.forced, FakeTerminfo);
    const std::string context = std::string("TERM=") + row.term + " COLORTERM=" + row.colorTerm;
    EXPECT_EQ(choice.usable, row.usable) << context;
    if (!row.usable) {
      EXPECT_NE(choice.whyNot.find("cannot place the cursor"), std::string::npos) << context;
      continue;
    }
    EXPECT_EQ(choice.options.colours, row.colours) << context;
    EXPECT_EQ(choice.options.repeat, row.repeat) << context;
    EXPECT_EQ(choice.options.brightByBold, row.brightByBold) << context;
  }
}

TEST(ChooseRendering, AHugeVteVersionIsStillARecentVte) {
  const terminal::TerminalChoice choice = terminal::ChooseRendering(
      terminal::TerminalEnvironment{"xterm-256color", "truecolor", "99999999999999999999", ""}, std::nullopt,
      FakeTerminfo);
  EXPECT_TRUE(choice.options.repeat);
  const terminal::TerminalChoice garbled = terminal::ChooseRendering(
      terminal::TerminalEnvironment{"xterm-256color", "truecolor", "52x00", ""}, std::nullopt, FakeTerminfo);
  EXPECT_FALSE(garbled.options.repeat);
}

}  // namespace
