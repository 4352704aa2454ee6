// pc/pc.h on the modelled PC: every service acts on the current machine.
#include "pc/model/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {
// Every service starts here, so requests from outside (keystrokes,
// Ctrl-Break) are taken in between two of the program's calls.
model::Machine& M() {
  model::Machine& machine = model::Machine::Current();
  machine.TakeRequests();
  return machine;
}
constexpr std::uint8_t kEgaVgaRowsMinusOne = model::kRows - 1;
constexpr std::uint16_t kStatusOffset = 6;
constexpr std::uint8_t kDisplayDisabled = 0x01;
}  // namespace

void StoreCell(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute, std::uint16_t segment) {
  M().StoreCellAt(segment, cellIndex, character, attribute);
}

void FillCells(std::uint16_t cellIndex, std::uint16_t count, std::uint8_t character, std::uint8_t attribute) {
  M().FillCellsAt(model::kColourTextSegment, cellIndex, count, character, attribute);
}

// As on the PC: past the end of a retrace, then to the start of the next.
void StoreCellInRetrace(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) {
  model::Machine& machine = M();
  const std::uint16_t status = static_cast<std::uint16_t>(machine.CrtcBase() + kStatusOffset);
  while ((machine.InPort(status) & kDisplayDisabled) != 0) {
  }
  while ((machine.InPort(status) & kDisplayDisabled) == 0) {
  }
  machine.StoreCellAt(model::kColourTextSegment, cellIndex, character, attribute);
}

CursorPosition ReadCursorRecord() { return M().CursorRecord(); }
void WriteCursorRecord(CursorPosition position) { M().WriteCursorRecord(position); }
std::uint8_t BiosVideoMode() { return M().VideoMode(); }
std::uint16_t CrtcPortBase() { return M().CrtcBase(); }
void EnableCursorEmulation() {}

VideoModeInfo GetVideoMode() {
  const std::uint8_t mode = M().VideoMode();
  const bool fortyColumns = mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13;
  return VideoModeInfo{mode, static_cast<std::uint8_t>(fortyColumns ? 40 : 80)};
}

void SetVideoMode(std::uint8_t mode) { M().SetVideoMode(mode); }
// Only an EGA or VGA video BIOS answers; otherwise DL keeps its 0.
std::uint8_t FontRowsMinusOne() { return M().Traits().answersFontInfo ? kEgaVgaRowsMinusOne : 0; }
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) { M().SetCursorShape(startLine, endLine); }

void VideoInterrupt(RegisterRecord& registers) {
  const std::uint8_t function = static_cast<std::uint8_t>(registers.ax >> 8);
  // The program issues only function 0x02, set cursor position, through
  // the record.
  if (function == 0x02) {
    SetCursorPosition(CursorPosition{static_cast<std::uint8_t>(registers.dx & 0xFF),
                                     static_cast<std::uint8_t>(registers.dx >> 8)});
  }
}

CursorPosition GetCursorPosition() { return M().CursorRecord(); }

void SetCursorPosition(CursorPosition position) {
  M().WriteCursorRecord(position);
  M().MoveHardwareCursor(position.row * model::kColumns + position.column);
}

std::uint8_t ReadAttributeAtCursor() {
  const CursorPosition position = M().CursorRecord();
  return M().AttributeAt(position.row * model::kColumns + position.column);
}

void WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute) {
  M().WriteCharacterAtCursor(character, attribute);
}

void ScrollUp(std::uint8_t lines, std::uint8_t attribute, CursorPosition topLeft, CursorPosition bottomRight) {
  M().ScrollUp(lines, attribute, topLeft, bottomRight);
}

void SoundBell() {}

bool KeystrokeWaiting() { return M().KeystrokeWaiting(); }
void ReadKeystroke() { M().ReadKeystroke(); }

void OutPort(std::uint16_t port, std::uint8_t value) { M().OutPort(port, value); }
std::uint8_t InPort(std::uint16_t port) { return M().InPort(port); }

void CalibrateWait() { M().CalibrateWait(); }
void WaitMs(std::uint16_t ms) { M().WaitMs(ms); }

void InstallBreakHandlers(InterruptHandler ctrlBreak, InterruptHandler ctrlC) {
  M().InstallBreakHandlers(ctrlBreak, ctrlC);
}
void RestoreVectors() { M().RestoreVectors(); }
void BindStdioToConsole() {}
void Terminate(std::uint8_t exitCode) { M().Terminate(exitCode); }

}  // namespace pc
