#include "frontends/terminal/pixel_choice.h"

#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {

bool Multiplexed(std::string_view term) { return term.substr(0, 4) == "tmux" || term.substr(0, 6) == "screen"; }

}  // namespace

std::optional<PixelRequest> PixelRequestNamed(std::string_view name) {
  if (name == "auto") return PixelRequest::kAuto;
  if (name == "kitty") return PixelRequest::kKitty;
  if (name == "sixel") return PixelRequest::kSixel;
  return std::nullopt;
}

bool KittyGraphicsMarked(const TerminalEnvironment& environment) {
  if (Multiplexed(environment.term)) return false;
  // kitty: TERM=xterm-kitty and KITTY_WINDOW_ID; WezTerm: TERM_PROGRAM;
  // Ghostty: TERM=xterm-ghostty and TERM_PROGRAM=ghostty; Konsole:
  // KONSOLE_VERSION in every session.
  return environment.term == "xterm-kitty" || !environment.kittyWindowId.empty() ||
         environment.termProgram == "WezTerm" || environment.term == "xterm-ghostty" ||
         environment.termProgram == "ghostty" || !environment.konsoleVersion.empty();
}

bool NeedsDeviceAttributes(const TerminalEnvironment& environment, PixelRequest request) {
  return request == PixelRequest::kAuto && !KittyGraphicsMarked(environment);
}

std::optional<std::string> DeviceAttributeList(std::string_view answer) {
  const std::string_view prefix = text_render::escape::kDecPrivateCsi;
  const std::size_t start = answer.find(prefix);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = answer.find('c', start + prefix.size());
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view list = answer.substr(start + prefix.size(), end - start - prefix.size());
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

PixelChoice ChoosePixels(const TerminalEnvironment& environment, PixelRequest request,
                         std::optional<std::string_view> answer) {
  if (request == PixelRequest::kKitty) return {PixelProtocol::kKitty, ""};
  if (request == PixelRequest::kSixel) return {PixelProtocol::kSixel, ""};
  if (KittyGraphicsMarked(environment)) return {PixelProtocol::kKitty, ""};
  if (answer && AnswerListsSixel(*answer)) return {PixelProtocol::kSixel, ""};
  std::string why = !answer                          ? "it did not answer the device attributes request"
                    : !DeviceAttributeList(*answer)  ? "its answer to the device attributes request is not one"
                                                     : "it lists no sixel graphics among its device attributes";
  // Which multiplexer stands between is not known from TERM (tmux calls
  // itself screen by default); its own answer is all that came.
  if (Multiplexed(environment.term)) why += "; TERM=" + std::string(environment.term) + " is a multiplexer's, which answers for itself";
  return {PixelProtocol::kText, "--pixels: this terminal shows no pixels that korvex-intro knows of (" + why + "); the intro in text"};
}

}  // namespace terminal
