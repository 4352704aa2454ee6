// The program's entry points: what a platform starts, and all that a
// frontend may call of the program. Each runs until the program ends and
// never returns.
#pragma once

// The whole intro, from start to exit.
[[noreturn]] void IntroMain();

// One built-in screen alone on a cleared screen, then program end with exit
// code 0: a preview of a drawing, without the intro around it.
[[noreturn]] void FlashScreenMain();
[[noreturn]] void LogoScreenMain();
[[noreturn]] void CreditsScreenMain();
