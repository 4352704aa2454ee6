#include "frontends/window/keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct KeyCase {
  int usage;  // the USB HID keyboard usage, which SDL's scancodes are
  bool keystroke;
  const char* name;
};

// A shift key or lock alone puts nothing into the BIOS keyboard buffer;
// every other key does.
TEST(WindowKeys, ShiftKeysAndLocksAloneAreNoKeystroke) {
  const std::vector<KeyCase> cases = {
      {0xE0, false, "left Ctrl"},   {0xE1, false, "left Shift"},  {0xE2, false, "left Alt"},
      {0xE3, false, "left GUI"},    {0xE4, false, "right Ctrl"},  {0xE5, false, "right Shift"},
      {0xE6, false, "right Alt"},   {0xE7, false, "right GUI"},   {0x39, false, "Caps Lock"},
      {0x47, false, "Scroll Lock"}, {0x53, false, "Num Lock"},    {257, false, "mode switch (AltGr)"},
      {0x04, true, "a"},            {0x28, true, "Enter"},        {0x29, true, "Escape"},
      {0x2C, true, "space"},        {0x2B, true, "Tab"},          {0x3A, true, "F1"},
      {0x48, true, "Pause"},        {0x58, true, "keypad Enter"}, {0xDD, true, "keypad hexadecimal"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(!window::IsModifierOrLock(static_cast<SDL_Scancode>(c.usage)), c.keystroke) << c.name;
  }
}

}  // namespace
