// The modelled PC as a frontend sees it: made on a clock and a keyboard,
// watched through MachineObserver, run, asked from outside (keystrokes,
// Ctrl-Break, a stop) and read (what the card displays). The services of
// pc/pc.h, which only the program calls, are on its board (board.h), which
// this face keeps to itself.
#pragma once

#include <array>
#include <cstdint>

#include "pc/model/adapter.h"
#include "pc/model/board.h"
#include "pc/model/clock.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine_observer.h"
#include "pc/model/vga_dac.h"
#include "pc/pc.h"

namespace model {

class Machine {
 public:
  Machine(Clock& clock, Keyboard& keyboard, StartState start = {}) : board_(clock, keyboard, start) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;
  ~Machine() = default;

  void AddObserver(MachineObserver* observer) { board_.observers_.push_back(observer); }

  // Runs the program's entry on this machine until it terminates; returns
  // its exit code. The program ends through pc::Terminate, from however deep
  // a call, so control comes back here by a long jump: the program's frames
  // hold nothing that needs destroying.
  std::uint8_t Run(void (*programEntry)()) { return board_.Run(programEntry); }

  // Ctrl-Break and keystrokes from outside the program: any thread, or a
  // signal handler, may ask. The machine acts on the request at its next
  // service call (every character written, wait, key test and the program's
  // end pass through one), as the PC took the keyboard interrupt between two
  // instructions. Ctrl-Break then goes as the BIOS keyboard service has it:
  // the buffer emptied, the Ctrl-Break word stored, interrupt 0x1B issued.
  // Until the program points 0x1B at its own handler, the vector holds the
  // BIOS's, which does nothing: such a break is lost.
  void RequestCtrlBreak() { board_.requests_.RequestCtrlBreak(); }
  // false when the keystroke was lost (too many waiting to be taken in).
  bool RequestKeystroke(std::uint16_t key) { return board_.requests_.RequestKeystroke(key); }
  // Ends the program at its next service call with exit code 0, whatever it
  // is doing: a frontend's stop (a key in loop play). Any thread or a signal
  // handler may ask.
  void RequestStop() { board_.requests_.RequestStop(); }
  // Whether a Ctrl-Break was asked for and not yet taken in: for a frontend
  // that holds a machine whose program has ended.
  bool CtrlBreakRequested() const { return board_.requests_.CtrlBreakWaiting(); }

  // A set number of passes (pass_limit.h): the machine's own keystroke is
  // kEnterKeystroke, which nothing outside the machine sees. 0 (the
  // default): none.
  void EndAfterPasses(int passes) { board_.passes_.Set(passes); }

  // What the card displays. The cell memory is the 80x25 page the adapter
  // shows: at 0xB000 on the monochrome cards and in mode 7, else 0xB800.
  Adapter DisplayAdapter() const { return board_.adapter_; }
  const std::array<std::uint8_t, pc::kCellMemoryBytes>& CellMemory() const { return board_.page_.Bytes(); }
  std::uint8_t CharacterAt(int cellIndex) const { return board_.page_.CharacterAt(cellIndex); }
  std::uint8_t AttributeAt(int cellIndex) const { return board_.page_.AttributeAt(cellIndex); }
  // Where the CRT controller shows the cursor, and its lines.
  int HardwareCursorCell() const { return board_.hardwareCursorCell_; }
  CursorShape Shape() const { return board_.shape_; }
  // Meaningful on a VGA only: the other cards have no DAC.
  const VgaDac& Dac() const { return board_.dac_; }
  // Stores the program made into a CGA's memory outside the horizontal
  // retrace, which the card shows as snow.
  int SnowyStores() const { return board_.snowyStores_; }

  // The program's end: any thread may look.
  bool Ended() const { return board_.run_.Ended(); }
  std::uint8_t ExitCode() const { return board_.run_.ExitCode(); }

 private:
  friend class CurrentMachineScope;
  Board board_;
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
  Board* previous_;
};

}  // namespace model
