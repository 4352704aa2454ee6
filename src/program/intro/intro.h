// The intro's own parts: its entry points and the screen transition.
#pragma once

#include "program/intro/entry.h"
#include "program/screens/screen_image.h"

// Flash white, fade to black, draw the target unseen, fade it in.
void ScreenTransition(ScreenImage target);

constexpr unsigned kFadeStepMs = 4;
