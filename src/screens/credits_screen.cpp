// Placeholder until the drawn logo lands.
#include <cstdint>

#include "screens/screens.h"

namespace {
constexpr std::uint8_t kBytes[] = {0x0F, 0x10, 0x18, 0x18, 0x04, 'k', 'o', 'r', 'v', 'e', 'x'};
}

const ScreenImage CreditsScreen{kBytes, sizeof kBytes};
