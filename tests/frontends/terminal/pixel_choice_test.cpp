// Which protocol --pixels takes, from what the terminal answered, and what
// it asks. The answers are those real terminals gave here to the kitty
// graphics probes and the device attributes request (kitty 0.26.5, Konsole
// 22.12, xterm 379 by default and with -ti vt340, mlterm 3.9.0, tmux 3.3a);
// the markers are those the terminals set of their own accord (see
// terminal_environment.cpp), a hint for the line alone.
#include "frontends/terminal/pixel_choice.h"

#include <gtest/gtest.h>

namespace {

using terminal::PixelProtocol;
using terminal::PixelRequest;
using terminal::TerminalAnswers;
using terminal::TerminalEnvironment;

constexpr char kXterm340[] = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr char kXterm[] = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr char kMlterm[] = "\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
constexpr char kKitty[] = "\x1b[?62;c";
constexpr char kKonsole[] = "\x1b[?62;1;4c";
constexpr char kTmux[] = "\x1b[?1;2c";

TerminalAnswers Answered(const char* deviceAttributes, bool kittyImages = false, bool kittyEdits = false) {
  TerminalAnswers answers;
  answers.asked = true;
  answers.waitMs = 5000;
  if (deviceAttributes != nullptr) answers.deviceAttributes = deviceAttributes;
  answers.kittyImages = kittyImages;
  answers.kittyEdits = kittyEdits;
  return answers;
}

TerminalEnvironment Env(const char* term) {
  TerminalEnvironment e;
  e.term = term;
  return e;
}

TEST(ChoosePixels, ByWhatTheTerminalAnswersNotByItsName) {
  TerminalEnvironment konsole = Env("xterm-256color");
  konsole.konsoleVersion = "221203";
  // tmux started in kitty: kitty's marker inherited, its protocol hidden.
  TerminalEnvironment tmuxInKitty = Env("tmux-256color");
  tmuxInKitty.kittyWindowId = "1";
  TerminalAnswers garbage = Answered(nullptr);
  garbage.garbage = "\x1b[?6x;4c";
  TerminalAnswers quick = Answered(nullptr);
  quick.waitMs = 100;

  struct Row {
    const char* what;
    TerminalEnvironment environment;
    PixelRequest request;
    TerminalAnswers answers;
    PixelProtocol expected;
    bool edits;
    const char* lineHas;  // for text: what the one line says
  } rows[] = {
      {"kitty, reached through ssh: no marker", Env("xterm-256color"), PixelRequest::kAuto, Answered(kKitty, true, true),
       PixelProtocol::kKitty, true, ""},
      {"Konsole: images but no edits, and sixel", konsole, PixelRequest::kAuto, Answered(kKonsole, true, false),
       PixelProtocol::kSixel, false, ""},
      {"images without edits or sixel: whole pictures", Env("xterm"), PixelRequest::kAuto, Answered(kKitty, true),
       PixelProtocol::kKitty, false, ""},
      {"xterm as a VT340", Env("xterm"), PixelRequest::kAuto, Answered(kXterm340), PixelProtocol::kSixel, false, ""},
      {"mlterm", Env("xterm"), PixelRequest::kAuto, Answered(kMlterm), PixelProtocol::kSixel, false, ""},
      {"xterm as its default VT420: no 4", Env("xterm"), PixelRequest::kAuto, Answered(kXterm), PixelProtocol::kText,
       false, "lists no sixel graphics among its device attributes and does not answer the kitty graphics query"},
      {"14 and 64 are not 4", Env("xterm"), PixelRequest::kAuto, Answered("\x1b[?64;14;44c"), PixelProtocol::kText,
       false, "lists no sixel"},
      {"4 as the class alone is no attribute", Env("xterm"), PixelRequest::kAuto, Answered("\x1b[?4c"),
       PixelProtocol::kText, false, "lists no sixel"},
      {"Konsole's marker, nothing answered", konsole, PixelRequest::kAuto, Answered(nullptr), PixelProtocol::kText,
       false, "did not answer the device attributes request within 5 s; its environment names a terminal with kitty graphics"},
      {"a shorter wait said as such", Env("xterm"), PixelRequest::kAuto, quick, PixelProtocol::kText, false,
       "within 100 ms"},
      {"garbage named as such", Env("vt100"), PixelRequest::kAuto, garbage, PixelProtocol::kText, false,
       "its answer is garbage: \\x1b[?6x;4c"},
      {"tmux answers for itself", tmuxInKitty, PixelRequest::kAuto, Answered(kTmux), PixelProtocol::kText, false,
       "TERM=tmux-256color is a multiplexer's"},
      {"kitty asked for, in Konsole: no edits", konsole, PixelRequest::kKitty, Answered(kKonsole, true),
       PixelProtocol::kKitty, false, ""},
      {"kitty asked for, in kitty", Env("xterm-kitty"), PixelRequest::kKitty, Answered(kKitty, true, true),
       PixelProtocol::kKitty, true, ""},
      {"sixel asked for, in tmux", tmuxInKitty, PixelRequest::kSixel, TerminalAnswers{}, PixelProtocol::kSixel, false,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const terminal::PixelChoice choice = terminal::ChoosePixels(row.environment, row.request, row.answers);
    EXPECT_EQ(choice.protocol, row.expected);
    if (row.expected == PixelProtocol::kKitty) {
      EXPECT_EQ(choice.kittyEdits, row.edits);
    }
    if (row.expected == PixelProtocol::kText) {
      EXPECT_NE(choice.whyText.find(row.lineHas), std::string::npos) << choice.whyText;
      EXPECT_EQ(choice.whyText.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(choice.whyText, "");
    }
  }
}

TEST(ChoosePixels, WhatIsAsked) {
  TerminalEnvironment kitty = Env("xterm-kitty");
  kitty.kittyWindowId = "1";
  struct Row {
    const char* what;
    TerminalEnvironment environment;
    PixelRequest request;
    bool pixelsKnown;
    bool ask, askKitty, askSize;
  } rows[] = {
      {"auto in kitty: the probes, its marker no answer", kitty, PixelRequest::kAuto, true, true, true, false},
      {"auto, no size from the kernel", Env("xterm"), PixelRequest::kAuto, false, true, true, true},
      {"kitty asked for: whether it takes edits", Env("xterm"), PixelRequest::kKitty, true, true, true, false},
      {"sixel asked for, the size known: nothing", Env("xterm"), PixelRequest::kSixel, true, false, false, false},
      {"sixel asked for, no size", Env("xterm"), PixelRequest::kSixel, false, true, false, true},
      {"tmux: no kitty probes", Env("tmux-256color"), PixelRequest::kAuto, true, true, false, false},
      {"screen: no kitty probes", Env("screen.xterm-256color"), PixelRequest::kAuto, false, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const terminal::QueryPlan plan = terminal::PlanQuery(row.environment, row.request, row.pixelsKnown);
    EXPECT_EQ(plan.ask, row.ask);
    EXPECT_EQ(plan.askKitty, row.askKitty);
    EXPECT_EQ(plan.askSize, row.askSize);
  }
}

TEST(ChoosePixels, RequestNames) {
  EXPECT_EQ(terminal::PixelRequestNamed("auto"), PixelRequest::kAuto);
  EXPECT_EQ(terminal::PixelRequestNamed("kitty"), PixelRequest::kKitty);
  EXPECT_EQ(terminal::PixelRequestNamed("sixel"), PixelRequest::kSixel);
  EXPECT_EQ(terminal::PixelRequestNamed("Kitty"), std::nullopt);
  EXPECT_EQ(terminal::PixelRequestNamed(""), std::nullopt);
}

}  // namespace
