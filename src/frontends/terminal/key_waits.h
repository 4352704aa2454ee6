// The terminal's waits for a key in loop play: a keystroke is a request to
// stop, so here, and only here, the program reads the terminal's input.
#pragma once

#include <cstdint>

namespace terminal {

class LateAnswers;

// Reads whatever has been typed, without waiting; true when anything was.
// Answers the terminal still owes (`late`) are no keys.
bool TakeTypedKeys(int ttyFd, LateAnswers* late = nullptr);

// One wait of at most `ms` for typed input; false when none came.
bool WaitForInput(int ttyFd, int ms);
std::int64_t MonotonicMs();

}  // namespace terminal
