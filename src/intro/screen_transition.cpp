#include "console/console.h"
#include "intro/intro.h"
#include "palette/palette.h"
#include "screens/screens.h"

void ScreenTransition(ScreenImage target) {
  ShowScreen(FlashScreen);
  FadeOut(kFadeStepMs);
  ClearScreen();       // unseen: every DAC entry is black now
  ShowScreen(target);
  FadeIn(kFadeStepMs);
}
