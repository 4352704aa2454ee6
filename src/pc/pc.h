// What the intro needs of an IBM PC with a VGA under DOS, and nothing more.
//
// This header is the program's only way to the hardware. Each platform the
// intro runs on supplies these functions: the modelled PC in src/pc/model/
// on modern machines, BIOS and port calls in a DOS build.
#pragma once

#include <cstdint>

#include "pc/hardware.h"

namespace pc {

// ---- Text video memory (page 0) ----------------------------------------------
// Cell n is (n / 80 + 1, n % 80 + 1) as (row, column). Indices of 2000 and up
// lie outside the 80x25 screen; the platform stores nothing there.
void StoreCell(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute,
               std::uint16_t segment = kColourTextSegment);
// A block fill of `count` equal cells from `cellIndex` on; the part that lies
// past the last cell is dropped.
void FillCells(std::uint16_t cellIndex, std::uint16_t count, std::uint8_t character,
               std::uint8_t attribute);
// A colour text store timed to the horizontal retrace (adapters before the EGA show
// snow when video memory is written during the display period).
void StoreCellInRetrace(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute);

// ---- BIOS data area (segment 0x0040) ----------------------------------------
struct CursorPosition {
  std::uint8_t column;  // from 0
  std::uint8_t row;     // from 0
};
// The video service's cursor record for page 0 (0040:0050).
CursorPosition ReadCursorRecord();
void WriteCursorRecord(CursorPosition position);
// The BIOS video mode (0040:0049).
std::uint8_t BiosVideoMode();
// The CRT controller's index port (0040:0063): 0x3D4 in the colour modes,
// 0x3B4 in mode 7; the data port follows it and the status port is 6 above.
std::uint16_t CrtcPortBase();
// Clears bit 0 of the video information byte (0040:0087), which turns the
// BIOS's cursor-shape emulation on.
void EnableCursorEmulation();

// ---- Video BIOS, interrupt 0x10 ---------------------------------------------
struct VideoModeInfo {
  std::uint8_t mode;
  std::uint8_t columns;
};
VideoModeInfo GetVideoMode();                 // function 0x0F
void SetVideoMode(std::uint8_t mode);         // function 0x00
// Function 0x11 subfunction 0x30 with DL = 0 beforehand: the returned DL,
// rows - 1, or still 0 when there is no EGA or VGA video service.
std::uint8_t FontRowsMinusOne();
// Function 0x01: start line (bit 5 switches the cursor off) and end line.
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);

// The ten registers that the generic software-interrupt service loads before
// the interrupt and stores back after it.
struct RegisterRecord {
  std::uint16_t ax, bx, cx, dx, bp, si, di, ds, es, flags;
};
// Issues video interrupt 0x10 with the registers of the record and writes the
// registers after it back into the record.
void VideoInterrupt(RegisterRecord& registers);

// Further video services, called with their usual register contents.
CursorPosition GetCursorPosition();                            // function 0x03
void SetCursorPosition(CursorPosition position);               // function 0x02
std::uint8_t ReadAttributeAtCursor();                          // function 0x08, AH
void WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute);  // function 0x09
// Function 0x06: scrolls the rectangle up by `lines` (0 blanks it all),
// bringing in blank lines in `attribute`.
void ScrollUp(std::uint8_t lines, std::uint8_t attribute, CursorPosition topLeft,
              CursorPosition bottomRight);
void SoundBell();                                              // function 0x0E, AL = 7

// ---- Keyboard BIOS, interrupt 0x16 ------------------------------------------
bool KeystrokeWaiting();  // function 0x01; the keystroke stays in the buffer
void ReadKeystroke();     // function 0x00; the keystroke is taken and dropped

// ---- I/O ports ---------------------------------------------------------------
void OutPort(std::uint16_t port, std::uint8_t value);
std::uint8_t InPort(std::uint16_t port);

// ---- Time ---------------------------------------------------------------------
// Prepares WaitMs against the timer tick; takes one to two ticks of 54.925 ms.
void CalibrateWait();
// Waits `ms` milliseconds from the moment of the call (ms > 0).
void WaitMs(std::uint16_t ms);

// ---- DOS ----------------------------------------------------------------------
using InterruptHandler = void (*)();
// Points the Ctrl-Break interrupt 0x1B and the Ctrl-C interrupt 0x23 at the
// given handlers, keeping the previous vectors for RestoreVectors.
void InstallBreakHandlers(InterruptHandler ctrlBreak, InterruptHandler ctrlC);
// Puts back every vector that InstallBreakHandlers replaced.
void RestoreVectors();
// Binds standard input and output to the console device.
void BindStdioToConsole();
// Terminates the program with the exit code (DOS function 0x4C); never returns.
[[noreturn]] void Terminate(std::uint8_t exitCode);

}  // namespace pc
