// What of SDL's key presses reaches the PC's keyboard buffer. The BIOS puts
// no word there for the shift keys and locks alone (Ctrl, Shift, Alt, the
// Windows keys, Caps Lock, Num Lock, Scroll Lock): they only change how
// other keys read.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace window {

inline bool IsModifierOrLock(SDL_Scancode code) {
  return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) || code == SDL_SCANCODE_CAPSLOCK ||
         code == SDL_SCANCODE_NUMLOCKCLEAR || code == SDL_SCANCODE_SCROLLLOCK || code == SDL_SCANCODE_MODE;
}

// The word the keyboard buffer gets for a key press: the key's USB HID
// usage (SDL's scancode) in the high byte, where the BIOS would put its own
// scan code, and the character, where there is one, in the low byte. The
// intro only tests whether a keystroke waits, so it never reads the word.
inline std::uint16_t HidUsageAndCharacter(const SDL_Keysym& key) {
  const auto character = key.sym >= 0 && key.sym < 0x80 ? static_cast<std::uint16_t>(key.sym) : std::uint16_t{0};
  return static_cast<std::uint16_t>((key.scancode & 0xFF) << 8) | character;
}

}  // namespace window
