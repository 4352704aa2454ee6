#include "program/console/console.h"
#include "program/drip/drip.h"
#include "program/intro/intro.h"
#include "program/screens/screens.h"
#include "pc/hardware.h"

namespace {
constexpr std::uint8_t kExitColumn = 1;
constexpr std::uint8_t kExitRow = 12;  // the first row below the credits' frame
}  // namespace

void IntroMain() {
  ConsoleStartup();
  HideCursor();
  ScreenTransition(LogoScreen);
  InitDripSlots();
  FillPhase();
  // The only key test; the key is left waiting for whatever reads next.
  do {
    CyclePass();
  } while (KeyWaiting() == 0);
  ScreenTransition(CreditsScreen);
  PlaceCursor(kExitColumn, kExitRow);
  ShowCursor();
  ProgramEnd(pc::kNormalExitCode);
}
