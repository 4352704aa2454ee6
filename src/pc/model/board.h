// The modelled PC's parts and what the program's calls do to them: a display
// adapter with its text cell memory, CRT controller and (on a VGA) DAC, the
// BIOS cursor record and cursor shape, the video mode, a keyboard and a
// clock, with each service of pc/pc.h as a member. This is the program's
// face of the machine: the functions of pc/pc.h (pc_services.cpp) call it on
// the board of the machine that is current. Only a Machine (machine.h) makes
// a board, and a frontend, which holds the Machine, never reaches it.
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

class Board {
 public:
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;
  ~Board();

  // The board that pc/pc.h acts on: the running machine's, or the one a
  // CurrentMachineScope made current.
  static Board& Current();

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

  // What the services read back, as the BIOS keeps it.
  const AdapterTraits& Traits() const { return TraitsOf(adapter_); }
  std::uint8_t AttributeAt(int cellIndex) const { return page_.AttributeAt(cellIndex); }
  pc::CursorPosition CursorRecord() const { return cursor_; }
  std::uint8_t VideoMode() const { return videoMode_; }
  // The port base the BIOS keeps at 0040:0063 for the mode in force.
  std::uint16_t CrtcBase() const { return CrtcBaseFor(adapter_, videoMode_); }

 private:
  // The machine's face to its frontend reads and asks through these.
  friend class Machine;
  friend class CurrentMachineScope;

  Board(Clock& clock, Keyboard& keyboard, StartState start);
  std::uint8_t Run(void (*programEntry)());
  std::uint16_t DisplayedSegment() const { return model::DisplayedSegment(adapter_, videoMode_); }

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

  static Board* current_;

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

}  // namespace model
