// Which pixel protocol korvex-intro --pixels uses. Pure: the terminal's
// answer to the device attributes request comes in as text, so that tests
// give any terminal's answer, or none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frontends/terminal/terminal_environment.h"

namespace terminal {

enum class PixelRequest { kAuto, kKitty, kSixel };
enum class PixelProtocol { kText, kKitty, kSixel };

// The request for `name` (--pixels alone is "auto"); nullopt for others.
std::optional<PixelRequest> PixelRequestNamed(std::string_view name);

// The kitty graphics protocol, by the markers its terminals set of their
// own accord (kitty, WezTerm, Ghostty, Konsole); never inside a
// multiplexer, which hides the terminal outside it.
bool KittyGraphicsMarked(const TerminalEnvironment& environment);

// Whether the choice needs the terminal's answer to the primary device
// attributes request.
bool NeedsDeviceAttributes(const TerminalEnvironment& environment, PixelRequest request);

// The attributes of a primary device attributes answer (CSI ? 62 ; 4 ; 22
// c); nullopt when `answer` is none.
std::optional<std::string> DeviceAttributeList(std::string_view answer);
// Whether such an answer lists attribute 4, sixel graphics.
bool AnswerListsSixel(std::string_view answer);

struct PixelChoice {
  PixelProtocol protocol = PixelProtocol::kText;
  std::string whyText;  // the one line when auto found neither
};

// `answer`: what the terminal answered within the timeout (nullopt: no
// answer, or not asked).
PixelChoice ChoosePixels(const TerminalEnvironment& environment, PixelRequest request,
                         std::optional<std::string_view> answer);

}  // namespace terminal
