// Which pixel protocol korvex-intro --pixels uses, and what it asks the
// terminal to choose. Pure: the terminal's answers come in as read, so
// that tests give any terminal's answers, or none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/terminal_answers.h"
#include "frontends/terminal/terminal_environment.h"
#include "frontends/terminal/terminal_query.h"

namespace terminal {

enum class PixelRequest { kAuto, kKitty, kSixel };
enum class PixelProtocol { kText, kKitty, kSixel };

// The request for `name` (--pixels alone is "auto"); nullopt for others.
std::optional<PixelRequest> PixelRequestNamed(std::string_view name);

// What is asked: for auto and kitty the kitty graphics probes (not inside
// tmux or screen, which would show or drop them; they answer DA1 for
// themselves), the text area's size where the kernel does not give it
// (`pixelsKnown` false), and DA1 after them. Sixel with the size known asks
// nothing.
QueryPlan PlanQuery(const TerminalEnvironment& environment, PixelRequest request, bool pixelsKnown);

// The attributes of a primary device attributes answer (CSI ? 62 ; 4 ; 22
// c); nullopt when `answer` is none.
std::optional<std::string> DeviceAttributeList(std::string_view answer);
// Whether such an answer lists attribute 4, sixel graphics.
bool AnswerListsSixel(std::string_view answer);

struct PixelChoice {
  PixelProtocol protocol = PixelProtocol::kText;
  bool kittyEdits = false;  // kitty: the terminal takes edits of an image's pixels
  std::string whyText;      // the one line when auto found neither
};

// By what the terminal proved, never by its name: kitty where it took the
// query and the edit; sixel where it lists attribute 4; kitty with whole
// pictures where it took the query alone; else text with one line.
PixelChoice ChoosePixels(const TerminalEnvironment& environment, PixelRequest request, const TerminalAnswers& answers);

}  // namespace terminal
