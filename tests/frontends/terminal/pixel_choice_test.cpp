// Which protocol --pixels takes, from the environment and the terminal's
// answer to the primary device attributes request. The answers are those
// real terminals gave here (kitty 0.26.5, xterm 379 by default and with
// -ti vt340, mlterm 3.9.0, tmux 3.3a); the markers are those the terminals
// set of their own accord (see terminal_environment.cpp).
#include "frontends/terminal/pixel_choice.h"

#include <gtest/gtest.h>

#include "host/cli/command_line.h"
#include "frontends/terminal/terminal_query.h"

namespace {

using terminal::PixelProtocol;
using terminal::PixelRequest;
using terminal::TerminalEnvironment;

constexpr char kXterm340[] = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr char kXterm[] = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr char kMlterm[] = "\x1b[?63;1;2;3;4;6;7;15;18;22;29c";
constexpr char kKitty[] = "\x1b[?62;c";
constexpr char kTmux[] = "\x1b[?1;2c";

struct Row {
  const char* what;
  TerminalEnvironment environment;
  PixelRequest request;
  const char* answer;  // nullptr: none within the timeout
  bool asks;
  PixelProtocol expected;
  const char* lineHas;  // for text: what the one line says
};

TEST(ChoosePixels, ByMarkersAndTheDeviceAttributes) {
  const auto env = [](const char* term) {
    TerminalEnvironment e;
    e.term = term;
    return e;
  };
  TerminalEnvironment kittyWindow = env("xterm-256color");
  kittyWindow.kittyWindowId = "1";
  TerminalEnvironment wezterm = env("xterm-256color");
  wezterm.termProgram = "WezTerm";
  TerminalEnvironment ghostty = env("xterm-256color");
  ghostty.termProgram = "ghostty";
  TerminalEnvironment konsole = env("xterm-256color");
  konsole.konsoleVersion = "230805";
  TerminalEnvironment mlterm = env("xterm");
  mlterm.mlterm = "3.9.0";
  // tmux started in kitty: kitty's marker inherited, its protocol hidden.
  TerminalEnvironment tmuxInKitty = env("tmux-256color");
  tmuxInKitty.kittyWindowId = "1";
  TerminalEnvironment screenInKitty = env("screen");
  screenInKitty.term = "screen.xterm-256color";
  screenInKitty.kittyWindowId = "1";

  const Row rows[] = {
      {"kitty by its TERM", env("xterm-kitty"), PixelRequest::kAuto, nullptr, false, PixelProtocol::kKitty, ""},
      {"kitty by its window id", kittyWindow, PixelRequest::kAuto, nullptr, false, PixelProtocol::kKitty, ""},
      {"WezTerm", wezterm, PixelRequest::kAuto, nullptr, false, PixelProtocol::kKitty, ""},
      {"Ghostty by its TERM", env("xterm-ghostty"), PixelRequest::kAuto, nullptr, false, PixelProtocol::kKitty, ""},
      {"Ghostty by TERM_PROGRAM", ghostty, PixelRequest::kAuto, nullptr, false, PixelProtocol::kKitty, ""},
      {"Konsole", konsole, PixelRequest::kAuto, nullptr, false, PixelProtocol::kKitty, ""},
      {"xterm as a VT340", env("xterm"), PixelRequest::kAuto, kXterm340, true, PixelProtocol::kSixel, ""},
      {"mlterm", mlterm, PixelRequest::kAuto, kMlterm, true, PixelProtocol::kSixel, ""},
      {"keys typed before the answer", env("xterm"), PixelRequest::kAuto, "ab\x1b[?62;4c", true,
       PixelProtocol::kSixel, ""},
      {"xterm as its default VT420: no 4", env("xterm"), PixelRequest::kAuto, kXterm, true, PixelProtocol::kText,
       "lists no sixel"},
      {"14 and 64 are not 4", env("xterm"), PixelRequest::kAuto, "\x1b[?64;14;44c", true, PixelProtocol::kText,
       "lists no sixel"},
      {"4 as the class alone is no attribute", env("xterm"), PixelRequest::kAuto, "\x1b[?4c", true,
       PixelProtocol::kText, "lists no sixel"},
      {"kitty's answer without its markers", env("xterm-256color"), PixelRequest::kAuto, kKitty, true,
       PixelProtocol::kText, "lists no sixel"},
      {"no answer within the timeout", env("xterm-256color"), PixelRequest::kAuto, nullptr, true,
       PixelProtocol::kText, "did not answer"},
      {"no answer of that form", env("vt100"), PixelRequest::kAuto, "\x1b[?6x;4c", true, PixelProtocol::kText,
       "is not one"},
      {"tmux answers for itself", tmuxInKitty, PixelRequest::kAuto, kTmux, true, PixelProtocol::kText,
       "TERM=tmux-256color is a multiplexer's"},
      {"screen", screenInKitty, PixelRequest::kAuto, nullptr, true, PixelProtocol::kText,
       "TERM=screen.xterm-256color is a multiplexer's"},
      {"kitty asked for, in xterm", env("xterm"), PixelRequest::kKitty, nullptr, false, PixelProtocol::kKitty, ""},
      {"sixel asked for, in tmux", tmuxInKitty, PixelRequest::kSixel, nullptr, false, PixelProtocol::kSixel, ""},
      {"sixel asked for, in kitty", env("xterm-kitty"), PixelRequest::kSixel, nullptr, false, PixelProtocol::kSixel,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(terminal::NeedsDeviceAttributes(row.environment, row.request), row.asks);
    std::optional<std::string_view> answer;
    if (row.answer != nullptr) answer = row.answer;
    const terminal::PixelChoice choice = terminal::ChoosePixels(row.environment, row.request, answer);
    EXPECT_EQ(choice.protocol, row.expected);
    if (row.expected == PixelProtocol::kText) {
      EXPECT_NE(choice.whyText.find(row.lineHas), std::string::npos) << choice.whyText;
      EXPECT_EQ(choice.whyText.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(choice.whyText, "");
    }
  }
}

TEST(ChoosePixels, RequestNames) {
  EXPECT_EQ(terminal::PixelRequestNamed("auto"), PixelRequest::kAuto);
  EXPECT_EQ(terminal::PixelRequestNamed("kitty"), PixelRequest::kKitty);
  EXPECT_EQ(terminal::PixelRequestNamed("sixel"), PixelRequest::kSixel);
  EXPECT_EQ(terminal::PixelRequestNamed("Kitty"), std::nullopt);
  EXPECT_EQ(terminal::PixelRequestNamed(""), std::nullopt);
}

TEST(ParseTextAreaSize, TheAnswerToXtwinops14) {
  int width = 0, height = 0;
  // mlterm's and kitty's answers here, the device attributes after them.
  EXPECT_TRUE(terminal::ParseTextAreaSize(std::string("\x1b[4;456;800t") + kMlterm, width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 456);
  EXPECT_TRUE(terminal::ParseTextAreaSize(std::string("\x1b[4;432;720t") + kKitty, width, height));
  EXPECT_EQ(width, 720);
  for (const char* bad : {"", kXterm340, "\x1b[4;432t", "\x1b[4;0;720t", "\x1b[4;4x2;720t", "\x1b[4;432;720"}) {
    width = height = -1;
    EXPECT_FALSE(terminal::ParseTextAreaSize(bad, width, height)) << cli::Escaped(bad);
    EXPECT_EQ(width, -1);
  }
}

}  // namespace
