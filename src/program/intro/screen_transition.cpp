#include "program/console/console.h"
#include "program/intro/intro.h"
#include "program/palette/palette.h"
#include "program/screens/screens.h"

void ScreenTransition(ScreenImage target) {
  ShowScreen(FlashScreen);
  FadeOut(kFadeStepMs);
  ClearScreen();       // unseen: every DAC entry is black now
  ShowScreen(target);
  FadeIn(kFadeStepMs);
}
