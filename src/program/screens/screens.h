// The three built-in screens.
#pragma once

#include "program/screens/screen_image.h"

// Every cell a bright white full block.
extern const ScreenImage FlashScreen;
// The group's name, spaced out on row 3, and drawn as line art below it.
extern const ScreenImage LogoScreen;
// Five framed credit lines between two copies of the group's emblem.
extern const ScreenImage CreditsScreen;
