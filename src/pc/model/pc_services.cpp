// pc/pc.h on the modelled PC: every service acts on the current board.
#include "pc/model/board.h"
#include "pc/pc.h"

namespace pc {

namespace {
// Every service starts here, once, so requests from outside (keystrokes,
// Ctrl-Break) are taken in between two of the program's calls.
model::Board& BoardAfterRequests() {
  model::Board& board = model::Board::Current();
  board.TakeRequests();
  return board;
}
constexpr std::uint8_t kEgaVgaRowsMinusOne = kRows - 1;
}  // namespace

void StoreCell(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute, std::uint16_t segment) {
  BoardAfterRequests().StoreCellAt(segment, cellIndex, character, attribute);
}

void FillCells(std::uint16_t cellIndex, std::uint16_t count, std::uint8_t character, std::uint8_t attribute) {
  BoardAfterRequests().FillCellsAt(kColourTextSegment, cellIndex, count, character, attribute);
}

// As on the PC: past the end of a retrace, then to the start of the next.
void StoreCellInRetrace(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) {
  model::Board& board = BoardAfterRequests();
  const std::uint16_t status = static_cast<std::uint16_t>(board.CrtcBase() + kCrtcStatusOffset);
  while ((board.InPort(status) & kDisplayDisabled) != 0) {
  }
  while ((board.InPort(status) & kDisplayDisabled) == 0) {
  }
  board.StoreCellAt(kColourTextSegment, cellIndex, character, attribute);
}

CursorPosition ReadCursorRecord() { return BoardAfterRequests().CursorRecord(); }
void WriteCursorRecord(CursorPosition position) { BoardAfterRequests().WriteCursorRecord(position); }
std::uint8_t BiosVideoMode() { return BoardAfterRequests().VideoMode(); }
std::uint16_t CrtcPortBase() { return BoardAfterRequests().CrtcBase(); }
void EnableCursorEmulation() {}

VideoModeInfo GetVideoMode() {
  const std::uint8_t mode = BoardAfterRequests().VideoMode();
  const bool fortyColumns = mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13;
  return VideoModeInfo{mode, static_cast<std::uint8_t>(fortyColumns ? 40 : kColumns)};
}

void SetVideoMode(std::uint8_t mode) { BoardAfterRequests().SetVideoMode(mode); }
// Only an EGA or VGA video BIOS answers; otherwise DL keeps its 0.
std::uint8_t FontRowsMinusOne() { return BoardAfterRequests().Traits().answersFontInfo ? kEgaVgaRowsMinusOne : 0; }
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  BoardAfterRequests().SetCursorShape(startLine, endLine);
}

void VideoInterrupt(RegisterRecord& registers) {
  const std::uint8_t function = static_cast<std::uint8_t>(registers.ax >> 8);
  // The program issues only function 0x02, set cursor position, through
  // the record.
  if (function == 0x02) {
    SetCursorPosition(CursorPosition{static_cast<std::uint8_t>(registers.dx & 0xFF),
                                     static_cast<std::uint8_t>(registers.dx >> 8)});
  }
}

CursorPosition GetCursorPosition() { return BoardAfterRequests().CursorRecord(); }

void SetCursorPosition(CursorPosition position) {
  model::Board& board = BoardAfterRequests();
  board.WriteCursorRecord(position);
  board.MoveHardwareCursor(position.row * kColumns + position.column);
}

std::uint8_t ReadAttributeAtCursor() {
  model::Board& board = BoardAfterRequests();
  const CursorPosition position = board.CursorRecord();
  return board.AttributeAt(position.row * kColumns + position.column);
}

void WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute) {
  BoardAfterRequests().WriteCharacterAtCursor(character, attribute);
}

void ScrollUp(std::uint8_t lines, std::uint8_t attribute, CursorPosition topLeft, CursorPosition bottomRight) {
  BoardAfterRequests().ScrollUp(lines, attribute, topLeft, bottomRight);
}

void SoundBell() {}

bool KeystrokeWaiting() { return BoardAfterRequests().KeystrokeWaiting(); }
void ReadKeystroke() { BoardAfterRequests().ReadKeystroke(); }

void OutPort(std::uint16_t port, std::uint8_t value) { BoardAfterRequests().OutPort(port, value); }
std::uint8_t InPort(std::uint16_t port) { return BoardAfterRequests().InPort(port); }

void CalibrateWait() { BoardAfterRequests().CalibrateWait(); }
void WaitMs(std::uint16_t ms) { BoardAfterRequests().WaitMs(ms); }

void InstallBreakHandlers(InterruptHandler ctrlBreak, InterruptHandler ctrlC) {
  BoardAfterRequests().InstallBreakHandlers(ctrlBreak, ctrlC);
}
void RestoreVectors() { BoardAfterRequests().RestoreVectors(); }
void BindStdioToConsole() {}
void Terminate(std::uint8_t exitCode) { BoardAfterRequests().Terminate(exitCode); }

}  // namespace pc
