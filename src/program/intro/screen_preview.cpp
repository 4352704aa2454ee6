#include "program/console/console.h"
#include "program/intro/entry.h"
#include "program/screens/screens.h"
#include "pc/hardware.h"

namespace {
[[noreturn]] void ShowAlone(ScreenImage screen) {
  ClearScreen();
  ShowScreen(screen);
  ProgramEnd(pc::kNormalExitCode);
}
}  // namespace

void FlashScreenMain() { ShowAlone(FlashScreen); }
void LogoScreenMain() { ShowAlone(LogoScreen); }
void CreditsScreenMain() { ShowAlone(CreditsScreen); }
