// The text console: the 80x25 screen, the one cursor, the current attribute,
// character output, clearing, millisecond waits, the key test, start-up,
// Ctrl-Break and program end.
#pragma once

#include <cstdint>

// The attribute WriteChar gives every cell it writes and every blank line its
// scrolling brings in.
extern std::uint8_t CurrentAttribute;
// Set by the Ctrl-Break handler, acted on after every WriteChar and when
// standard output is closed at program end.
extern volatile std::uint8_t BreakPending;

void ConsoleStartup();
void ClearScreen();
void PlaceCursor(std::uint8_t column, std::uint8_t row);  // 1-based, column first
void HideCursor();
void ShowCursor();
void SetTextColour(std::uint8_t colour);
void WriteChar(std::uint8_t character);
void WaitMs(std::uint16_t ms);
std::uint8_t KeyWaiting();

// Ends the program: closes standard input and output (acting on a pending
// Ctrl-Break), puts back the replaced interrupt vectors and terminates.
[[noreturn]] void ProgramEnd(std::uint8_t exitCode);
