// The modelled PC: a display adapter with its text cell memory, CRT
// controller and (on a VGA) DAC, the BIOS cursor record and cursor shape, the
// video mode, a keyboard and a clock. The functions of
// pc/pc.h act on the machine that is current; frontends watch it through
// MachineObserver and never reach into the program.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/model/adapter.h"
#include "pc/model/clock.h"
#include "pc/model/crt_controller.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine_observer.h"
#include "pc/model/pass_limit.h"
#include "pc/model/program_run.h"
#include "pc/model/request_queue.h"
#include "pc/model/text_page.h"
#include "pc/model/vga_dac.h"
#include "pc/pc.h"

namespace model {

struct CursorShape {
  std::uint8_t startLine = pc::kDefaultCursorStartLine;
  std::uint8_t endLine = pc::kDefaultCursorEndLine;
  bool Hidden() const { return (startLine & pc::kCursorOffBit) != 0; }
};

struct StartState {
  std::uint8_t videoMode = pc::kColourTextMode;  // one the adapter's BIOS can set (ModeAvailable)
  std::uint8_t attributeUnderCursor = 0x07;
  Adapter adapter = Adapter::kVga;
};

// Whether the adapter's BIOS sets `mode`: the colour cards their text and
// graphics modes (mode 7 only on the VGA), the monochrome cards mode 7 alone.
bool ModeAvailable(Adapter adapter, std::uint8_t mode);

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

  // Ctrl-Break and keystrokes from outside the program: any thread, or a
  // signal handler, may ask. The machine acts on the request at its next
  // service call (every character written, wait, key test and the program's
  // end pass through one), as the PC took the keyboard interrupt between two
  // instructions. Ctrl-Break then goes as the BIOS keyboard service has it:
  // the buffer emptied, the Ctrl-Break word stored, interrupt 0x1B issued.
  // Until the program points 0x1B at its own handler, the vector holds the
  // BIOS's, which does nothing: such a break is lost.
  void RequestCtrlBreak() { requests_.RequestCtrlBreak(); }
  // false when the keystroke was lost (too many waiting to be taken in).
  bool RequestKeystroke(std::uint16_t key) { return requests_.RequestKeystroke(key); }
  // Ends the program at its next service call with exit code 0, whatever it
  // is doing: a frontend's stop (a key in loop play). Any thread or a signal
  // handler may ask.
  void RequestStop() { requests_.RequestStop(); }
  // Whether a Ctrl-Break was asked for and not yet taken in: for a frontend
  // that holds a machine whose program has ended.
  bool CtrlBreakRequested() const { return requests_.CtrlBreakWaiting(); }

  // A set number of passes (pass_limit.h): the machine's own keystroke is
  // kEnterKeystroke, which nothing outside the machine sees. 0 (the
  // default): none.
  void EndAfterPasses(int passes) { passes_.Set(passes); }

  // What frontends read. The cell memory is the 80x25 page the adapter
  // displays: at 0xB000 on the monochrome cards and in mode 7, else 0xB800.
  Adapter TheAdapter() const { return adapter_; }
  const AdapterTraits& Traits() const { return TraitsOf(adapter_); }
  const std::array<std::uint8_t, pc::kCellMemoryBytes>& CellMemory() const { return page_.Bytes(); }
  std::uint8_t CharacterAt(int cellIndex) const { return page_.CharacterAt(cellIndex); }
  std::uint8_t AttributeAt(int cellIndex) const { return page_.AttributeAt(cellIndex); }
  pc::CursorPosition CursorRecord() const { return cursor_; }
  int HardwareCursorCell() const { return hardwareCursorCell_; }
  CursorShape Shape() const { return shape_; }
  std::uint8_t VideoMode() const { return videoMode_; }
  std::uint16_t DisplayedSegment() const { return model::DisplayedSegment(adapter_, videoMode_); }
  // The port base the BIOS keeps at 0040:0063 for the mode in force.
  std::uint16_t CrtcBase() const { return CrtcBaseFor(adapter_, videoMode_); }
  // Stores the program made into a CGA's memory outside the horizontal
  // retrace, which the card shows as snow.
  int SnowyStores() const { return snowyStores_; }
  // Meaningful on a VGA only: the other cards have no DAC.
  const VgaDac& Dac() const { return dac_; }
  VgaDac& MutableDac() { return dac_; }
  Keyboard& TheKeyboard() { return keyboard_; }
  bool Ended() const { return run_.Ended(); }
  std::uint8_t ExitCode() const { return run_.ExitCode(); }

  // The machine that pc/pc.h acts on.
  static Machine& Current();

  // Services behind pc/pc.h. StoreCellAt and FillCellsAt are the program's
  // stores into a text segment, which land only where the adapter decodes
  // memory in the mode in force; StoreCell and FillCells store into the
  // displayed page, as the BIOS does.
  void WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute);
  void StoreCellAt(std::uint16_t segment, int cellIndex, std::uint8_t character, std::uint8_t attribute);
  void FillCellsAt(std::uint16_t segment, int cellIndex, int count, std::uint8_t character, std::uint8_t attribute);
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

  // Acts on the requests made from outside since the last service call;
  // every service of pc/pc.h calls it first.
  void TakeRequests();

 private:
  // Tells observers that what the program drew so far is to be shown. The
  // one place that decides when: whenever time may pass (a wait, the
  // calibration) or the program looks at the keyboard or ends, since what
  // lies between two of those is never on the screen for any time; and at
  // once after a video service that changed what is visible apart from the
  // cells (a mode set, the cursor's look, the shown cursor moved) or wrote a
  // character, as a terminal shows its own cursor and characters at once.
  void Show();
  // The cursor's shape; true when what it looks like changed.
  bool ChangeCursorShape(CursorShape shape);

  friend class CurrentMachineScope;
  static Machine* current_;

  Clock& clock_;
  Keyboard& keyboard_;
  Adapter adapter_;
  std::vector<MachineObserver*> observers_;
  TextPage page_;
  pc::CursorPosition cursor_{0, 0};
  int hardwareCursorCell_ = 0;
  CursorShape shape_{};
  std::uint8_t videoMode_ = pc::kColourTextMode;
  VgaDac dac_;
  CrtController crtc_;
  int snowyStores_ = 0;
  // Interrupt 0x1B: null while it holds the BIOS's handler.
  pc::InterruptHandler breakHandler_ = nullptr;
  pc::InterruptHandler ctrlCHandler_ = nullptr;
  RequestQueue requests_;
  PassLimit passes_;
  ProgramRun run_;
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
