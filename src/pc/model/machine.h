// The modelled PC: text cell memory, the BIOS cursor record and cursor shape,
// the video mode, a keyboard, the VGA DAC and a clock. The functions of
// pc/pc.h act on the machine that is current; frontends watch it through
// MachineObserver and never reach into the program.
#pragma once

#include <array>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <vector>

#include "pc/model/clock.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine_observer.h"
#include "pc/model/vga_dac.h"
#include "pc/pc.h"

namespace model {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellCount = kColumns * kRows;
constexpr int kCellMemoryBytes = kCellCount * 2;

struct CursorShape {
  std::uint8_t startLine = 0x06;
  std::uint8_t endLine = 0x07;
  bool Hidden() const { return (startLine & 0x20) != 0; }
};

struct StartState {
  std::uint8_t videoMode = 0x03;
  std::uint8_t attributeUnderCursor = 0x07;
};

class Machine {
 public:
  Machine(Clock& clock, Keyboard& keyboard, StartState start = {});
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  ~Machine();

  void AddObserver(MachineObserver* observer) { observers_.push_back(observer); }

  // Runs the program's entry on this machine until it terminates; returns
  // its exit code. The program ends through pc::Terminate, from however deep
  // a call, so control comes back here by a long jump: the program's frames
  // hold nothing that needs destroying.
  std::uint8_t Run(void (*programEntry)());

  // Ctrl-Break from outside (any thread, not a signal handler): calls the
  // program's handler, which stores a byte. One that comes before the program has
  // installed its handler waits for it.
  void RaiseCtrlBreak();
  // Ctrl-Break from a signal handler: only notes it. The machine raises it
  // at its next service call (every character written, wait, key test and
  // the program's end pass through one), as the PC would have taken the
  // interrupt between two instructions.
  void RequestCtrlBreak() { breakRequested_ = 1; }
  // Raises a Ctrl-Break that a signal handler asked for; for a frontend whose
  // wait a signal broke.
  void RaiseRequestedBreak();

  // What frontends read.
  const std::array<std::uint8_t, kCellMemoryBytes>& CellMemory() const { return cells_; }
  std::uint8_t CharacterAt(int cellIndex) const { return cells_[static_cast<std::size_t>(cellIndex) * 2]; }
  std::uint8_t AttributeAt(int cellIndex) const { return cells_[static_cast<std::size_t>(cellIndex) * 2 + 1]; }
  pc::CursorPosition CursorRecord() const { return cursor_; }
  int HardwareCursorCell() const { return hardwareCursorCell_; }
  CursorShape Shape() const { return shape_; }
  std::uint8_t VideoMode() const { return videoMode_; }
  const VgaDac& Dac() const { return dac_; }
  VgaDac& MutableDac() { return dac_; }
  Keyboard& TheKeyboard() { return keyboard_; }
  bool Ended() const { return ended_; }
  std::uint8_t ExitCode() const { return exitCode_; }

  // The machine that pc/pc.h acts on.
  static Machine& Current();

  // Services behind pc/pc.h.
  void StoreCell(int cellIndex, std::uint8_t character, std::uint8_t attribute);
  void FillCells(int cellIndex, int count, std::uint8_t character, std::uint8_t attribute);
  void WriteCursorRecord(pc::CursorPosition position);
  void MoveHardwareCursor(int cellIndex);
  void SetVideoMode(std::uint8_t mode);
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
  void ScrollUp(int lines, std::uint8_t attribute, pc::CursorPosition topLeft, pc::CursorPosition bottomRight);
  bool KeystrokeWaiting();
  void ReadKeystroke();
  void OutPort(std::uint16_t port, std::uint8_t value);
  std::uint8_t InPort(std::uint16_t port);
  void CalibrateWait();
  void WaitMs(std::uint16_t ms);
  void InstallBreakHandlers(pc::InterruptHandler ctrlBreak, pc::InterruptHandler ctrlC);
  void RestoreVectors();
  [[noreturn]] void Terminate(std::uint8_t exitCode);

  // Tells observers that what the program drew so far is to be shown.
  void Show();

 private:
  friend class CurrentMachineScope;
  static Machine* current_;

  Clock& clock_;
  Keyboard& keyboard_;
  std::vector<MachineObserver*> observers_;
  std::array<std::uint8_t, kCellMemoryBytes> cells_{};
  pc::CursorPosition cursor_{0, 0};
  int hardwareCursorCell_ = 0;
  CursorShape shape_{};
  std::uint8_t videoMode_ = 0x03;
  VgaDac dac_;
  // Atomic so that a frontend may raise Ctrl-Break from a thread of its own.
  std::atomic<pc::InterruptHandler> breakHandler_{nullptr};
  pc::InterruptHandler ctrlCHandler_ = nullptr;
  volatile std::sig_atomic_t breakRequested_ = 0;  // written by signal handlers
  std::atomic<bool> breakWaitingForHandler_{false};
  std::atomic<bool> ended_{false};
  std::uint8_t exitCode_ = 0;
  bool running_ = false;
  std::jmp_buf programEnd_{};
};

// Makes a machine current for a scope, so that pc/pc.h calls reach it
// outside Machine::Run (unit tests of single operations).
class CurrentMachineScope {
 public:
  explicit CurrentMachineScope(Machine& machine);
  ~CurrentMachineScope();
  CurrentMachineScope(const CurrentMachineScope&) = delete;
  CurrentMachineScope& operator=(const CurrentMachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace model
