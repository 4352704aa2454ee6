#include "frontends/terminal/pixel_choice.h"

#include "host/cli/command_line.h"
#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {

bool Multiplexed(std::string_view term) { return term.substr(0, 4) == "tmux" || term.substr(0, 6) == "screen"; }

// The markers of the terminals with the kitty graphics protocol (kitty,
// WezTerm, Ghostty, Konsole): a hint for the line alone.
bool KittyGraphicsMarked(const TerminalEnvironment& environment) {
  if (Multiplexed(environment.term)) return false;
  return environment.term == "xterm-kitty" || !environment.kittyWindowId.empty() ||
         environment.termProgram == "WezTerm" || environment.term == "xterm-ghostty" ||
         environment.termProgram == "ghostty" || !environment.konsoleVersion.empty();
}

}  // namespace

std::optional<PixelRequest> PixelRequestNamed(std::string_view name) {
  if (name == "auto") return PixelRequest::kAuto;
  if (name == "kitty") return PixelRequest::kKitty;
  if (name == "sixel") return PixelRequest::kSixel;
  return std::nullopt;
}

QueryPlan PlanQuery(const TerminalEnvironment& environment, PixelRequest request, bool pixelsKnown) {
  QueryPlan plan;
  plan.askKitty = request != PixelRequest::kSixel && !Multiplexed(environment.term);
  plan.askSize = !pixelsKnown;
  plan.ask = request != PixelRequest::kSixel || plan.askSize;
  return plan;
}

std::optional<std::string> DeviceAttributeList(std::string_view answer) {
  const std::string_view prefix = text_render::escape::kDecPrivateCsi;
  if (answer.substr(0, prefix.size()) != prefix || answer.back() != 'c') return std::nullopt;
  const std::string_view list = answer.substr(prefix.size(), answer.size() - prefix.size() - 1);
  for (const char c : list) {
    if ((c < '0' || c > '9') && c != ';') return std::nullopt;
  }
  return std::string(list);
}

bool AnswerListsSixel(std::string_view answer) {
  const std::optional<std::string> list = DeviceAttributeList(answer);
  if (!list) return false;
  // The first number is the terminal's class, the rest its attributes.
  std::string_view rest = *list;
  std::size_t semicolon = rest.find(';');
  while (semicolon != std::string_view::npos) {
    rest = rest.substr(semicolon + 1);
    semicolon = rest.find(';');
    if (rest.substr(0, semicolon) == "4") return true;
  }
  return false;
}

PixelChoice ChoosePixels(const TerminalEnvironment& environment, PixelRequest request, const TerminalAnswers& answers) {
  if (request == PixelRequest::kKitty) return {PixelProtocol::kKitty, answers.kittyEdits, ""};
  if (request == PixelRequest::kSixel) return {PixelProtocol::kSixel, false, ""};
  const bool sixel = answers.deviceAttributes && AnswerListsSixel(*answers.deviceAttributes);
  if (answers.kittyImages && answers.kittyEdits) return {PixelProtocol::kKitty, true, ""};
  if (sixel) return {PixelProtocol::kSixel, false, ""};
  if (answers.kittyImages) return {PixelProtocol::kKitty, false, ""};
  std::string why;
  if (answers.deviceAttributes) {
    why = "it lists no sixel graphics among its device attributes and does not answer the kitty graphics query";
  } else if (!answers.garbage.empty()) {
    why = "its answer is garbage: " + cli::Escaped(answers.garbage);
  } else {
    const int ms = answers.waitMs;
    why = "it did not answer the device attributes request within " +
          (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
  }
  if (KittyGraphicsMarked(environment)) why += "; its environment names a terminal with kitty graphics";
  // Which multiplexer stands between is not known from TERM (tmux calls
  // itself screen by default); its own answer is all that came.
  if (Multiplexed(environment.term)) why += "; TERM=" + std::string(environment.term) + " is a multiplexer's, which answers for itself";
  return {PixelProtocol::kText, false,
          "--pixels: this terminal shows no pixels that korvex-intro knows of (" + why + "); the intro in text"};
}

}  // namespace terminal
