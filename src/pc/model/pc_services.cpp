// pc/pc.h on the modelled PC: every service acts on the current machine.
#include "pc/model/machine.h"
#include "pc/pc.h"

namespace pc {

namespace {
// Every service starts here, once, so requests from outside (keystrokes,
// Ctrl-Break) are taken in between two of the program's calls.
model::Machine& MachineAfterRequests() {
  model::Machine& machine = model::Machine::Current();
  machine.TakeRequests();
  return machine;
}
constexpr std::uint8_t kEgaVgaRowsMinusOne = kRows - 1;
}  // namespace

void StoreCell(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute, std::uint16_t segment) {
  MachineAfterRequests().StoreCellAt(segment, cellIndex, character, attribute);
}

void FillCells(std::uint16_t cellIndex, std::uint16_t count, std::uint8_t character, std::uint8_t attribute) {
  MachineAfterRequests().FillCellsAt(kColourTextSegment, cellIndex, count, character, attribute);
}

// As on the PC: past the end of a retrace, then to the start of the next.
void StoreCellInRetrace(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) {
  model::Machine& machine = MachineAfterRequests();
  const std::uint16_t status = static_cast<std::uint16_t>(machine.CrtcBase() + kCrtcStatusOffset);
  while ((machine.InPort(status) & kDisplayDisabled) != 0) {
  }
  while ((machine.InPort(status) & kDisplayDisabled) == 0) {
  }
  machine.StoreCellAt(kColourTextSegment, cellIndex, character, attribute);
}

CursorPosition ReadCursorRecord() { return MachineAfterRequests().CursorRecord(); }
void WriteCursorRecord(CursorPosition position) { MachineAfterRequests().WriteCursorRecord(position); }
std::uint8_t BiosVideoMode() { return MachineAfterRequests().VideoMode(); }
std::uint16_t CrtcPortBase() { return MachineAfterRequests().CrtcBase(); }
void EnableCursorEmulation() {}

VideoModeInfo GetVideoMode() {
  const std::uint8_t mode = MachineAfterRequests().VideoMode();
  const bool fortyColumns = mode == 0 || mode == 1 || mode == 4 || mode == 5 || mode == 0x0D || mode == 0x13;
  return VideoModeInfo{mode, static_cast<std::uint8_t>(fortyColumns ? 40 : kColumns)};
}

void SetVideoMode(std::uint8_t mode) { MachineAfterRequests().SetVideoMode(mode); }
// Only an EGA or VGA video BIOS answers; otherwise DL keeps its 0.
std::uint8_t FontRowsMinusOne() { return MachineAfterRequests().Traits().answersFontInfo ? kEgaVgaRowsMinusOne : 0; }
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  MachineAfterRequests().SetCursorShape(startLine, endLine);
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

CursorPosition GetCursorPosition() { return MachineAfterRequests().CursorRecord(); }

void SetCursorPosition(CursorPosition position) {
  model::Machine& machine = MachineAfterRequests();
  machine.WriteCursorRecord(position);
  machine.MoveHardwareCursor(position.row * kColumns + position.column);
}

std::uint8_t ReadAttributeAtCursor() {
  model::Machine& machine = MachineAfterRequests();
  const CursorPosition position = machine.CursorRecord();
  return machine.AttributeAt(position.row * kColumns + position.column);
}

void WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute) {
  MachineAfterRequests().WriteCharacterAtCursor(character, attribute);
}

void ScrollUp(std::uint8_t lines, std::uint8_t attribute, CursorPosition topLeft, CursorPosition bottomRight) {
  MachineAfterRequests().ScrollUp(lines, attribute, topLeft, bottomRight);
}

void SoundBell() {}

bool KeystrokeWaiting() { return MachineAfterRequests().KeystrokeWaiting(); }
void ReadKeystroke() { MachineAfterRequests().ReadKeystroke(); }

void OutPort(std::uint16_t port, std::uint8_t value) { MachineAfterRequests().OutPort(port, value); }
std::uint8_t InPort(std::uint16_t port) { return MachineAfterRequests().InPort(port); }

void CalibrateWait() { MachineAfterRequests().CalibrateWait(); }
void WaitMs(std::uint16_t ms) { MachineAfterRequests().WaitMs(ms); }

void InstallBreakHandlers(InterruptHandler ctrlBreak, InterruptHandler ctrlC) {
  MachineAfterRequests().InstallBreakHandlers(ctrlBreak, ctrlC);
}
void RestoreVectors() { MachineAfterRequests().RestoreVectors(); }
void BindStdioToConsole() {}
void Terminate(std::uint8_t exitCode) { MachineAfterRequests().Terminate(exitCode); }

}  // namespace pc
