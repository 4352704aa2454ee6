// The intro from start to exit.
#pragma once

#include "screens/screen_image.h"

// Program entry: runs the whole intro and ends the program; never returns.
[[noreturn]] void IntroMain();

// Flash white, fade to black, draw the target unseen, fade it in.
void ScreenTransition(ScreenImage target);

constexpr unsigned kFadeStepMs = 4;
