#include "pc/model/board.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace model {

namespace {
using pc::kCellCount;
using pc::kColumns;
}  // namespace

bool ModeAvailable(Adapter adapter, std::uint8_t mode) {
  switch (adapter) {
    case Adapter::kVga:
      return true;  // a VGA BIOS answers every mode number the program may find
    case Adapter::kEga:
      return mode <= 6 || (mode >= 0x0D && mode <= 0x10);
    case Adapter::kCga:
      return mode <= 6;
    case Adapter::kMda:
    case Adapter::kHercules:
      return mode == pc::kMonochromeTextMode;
  }
  return false;
}

Board* Board::current_ = nullptr;

Board::Board(Clock& clock, Keyboard& keyboard, StartState start)
    : clock_(clock), keyboard_(keyboard), adapter_(start.adapter), videoMode_(start.videoMode) {
  // The cursor starts at the top left, on the cell whose attribute the
  // console takes over.
  page_.Store(0, TextPage::kBlank, start.attributeUnderCursor);
}

Board::~Board() {
  if (current_ == this) current_ = nullptr;
}

Board& Board::Current() {
  if (current_ == nullptr) {
    std::fputs("korvex: a PC service was called with no machine current\n", stderr);
    std::abort();
  }
  return *current_;
}

std::uint8_t Board::Run(void (*programEntry)()) {
  Board* previous = current_;
  current_ = this;
  const std::uint8_t exitCode = run_.Run([this, programEntry] {
    programEntry();
    // An entry that returns ends like DOS's return to the PSP: exit code 0.
    Terminate(pc::kNormalExitCode);
  });
  current_ = previous;
  return exitCode;
}

void Board::Show() {
  for (MachineObserver* observer : observers_) observer->OnShow();
}

void Board::StoreCellAt(std::uint16_t segment, int cellIndex, std::uint8_t character, std::uint8_t attribute) {
  if (segment != DisplayedSegment()) return;  // no memory answers there
  const bool inRetrace = crtc_.TakeRetrace();
  if (Traits().storesNeedRetrace && !inRetrace) ++snowyStores_;
  StoreCell(cellIndex, character, attribute);
}

void Board::FillCellsAt(std::uint16_t segment, int cellIndex, int count, std::uint8_t character,
                          std::uint8_t attribute) {
  const int end = std::min(cellIndex + count, kCellCount);
  for (int cell = cellIndex; cell < end; ++cell) StoreCellAt(segment, cell, character, attribute);
}

void Board::StoreCell(int cellIndex, std::uint8_t character, std::uint8_t attribute) {
  if (!page_.Store(cellIndex, character, attribute)) return;
  for (MachineObserver* observer : observers_) {
    observer->OnCellStored(static_cast<std::uint16_t>(cellIndex), character, attribute);
  }
}

void Board::FillCells(int cellIndex, int count, std::uint8_t character, std::uint8_t attribute) {
  const int end = std::min(cellIndex + count, kCellCount);
  for (int cell = cellIndex; cell < end; ++cell) StoreCell(cell, character, attribute);
}

void Board::WriteCursorRecord(pc::CursorPosition position) {
  cursor_ = position;
  for (MachineObserver* observer : observers_) observer->OnCursorPlaced(position.column, position.row);
}

void Board::MoveHardwareCursor(int cellIndex) {
  const bool moved = cellIndex != hardwareCursorCell_;
  hardwareCursorCell_ = cellIndex;
  if (moved && !shape_.Hidden()) Show();
}

void Board::WriteCharacterAtCursor(std::uint8_t character, std::uint8_t attribute) {
  StoreCell(cursor_.row * kColumns + cursor_.column, character, attribute);
  Show();
}

void Board::SetVideoMode(std::uint8_t mode) {
  videoMode_ = mode;
  for (MachineObserver* observer : observers_) observer->OnVideoMode(mode);
  if (pc::IsTextMode(mode)) {
    // A mode set clears the screen, homes the cursor, sets the standard
    // cursor shape and loads the text palette.
    FillCells(0, kCellCount, TextPage::kBlank, TextPage::kClearAttribute);
    if (Traits().hasDac) {
      dac_.LoadTextModePalette();
      for (int i = 0; i < pc::kTextModeDacEntries; ++i) {
        for (MachineObserver* observer : observers_) observer->OnDacWritten(static_cast<std::uint8_t>(i), dac_.Entry(i));
      }
    }
    ChangeCursorShape(CursorShape{});
    WriteCursorRecord({0, 0});
    hardwareCursorCell_ = 0;
  }
  Show();
}

bool Board::ChangeCursorShape(CursorShape shape) {
  // A hidden cursor looks the same whatever its lines.
  const bool changed = shape_.Hidden() != shape.Hidden() ||
                       (!shape.Hidden() && (shape_.startLine != shape.startLine || shape_.endLine != shape.endLine));
  shape_ = shape;
  for (MachineObserver* observer : observers_) observer->OnCursorShape(shape.startLine, shape.endLine);
  return changed;
}

void Board::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  if (ChangeCursorShape(CursorShape{startLine, endLine})) Show();
}

void Board::ScrollUp(int lines, std::uint8_t attribute, pc::CursorPosition topLeft,
                       pc::CursorPosition bottomRight) {
  page_.ScrollUp(lines, attribute, topLeft, bottomRight,
                 [this](int cell, std::uint8_t character, std::uint8_t cellAttribute) {
                   StoreCell(cell, character, cellAttribute);
                 });
}

bool Board::KeystrokeWaiting() {
  Show();
  if (passes_.KeyDueAtKeyTest()) keyboard_.Press(kEnterKeystroke);
  const bool waiting = keyboard_.Waiting();
  for (MachineObserver* observer : observers_) observer->OnKeyTest(waiting);
  return waiting;
}

void Board::ReadKeystroke() { keyboard_.TakeOne(); }

void Board::OutPort(std::uint16_t port, std::uint8_t value) {
  if (port == CrtcBase()) {
    crtc_.SelectRegister(value);
    return;
  }
  if (port == CrtcBase() + pc::kCrtcDataOffset) {
    // The visible cursor moves once the location's low byte has come.
    if (const std::optional<int> cursorCell = crtc_.WriteData(value)) MoveHardwareCursor(*cursorCell);
    return;
  }
  if (!Traits().hasDac) return;  // nothing answers the colour table's ports
  switch (port) {
    case pc::kDacReadIndexPort:
      dac_.SetReadIndex(value);
      break;
    case pc::kDacWriteIndexPort:
      dac_.SetWriteIndex(value);
      break;
    case pc::kDacDataPort: {
      const int completed = dac_.WriteData(value);
      if (completed >= 0) {
        for (MachineObserver* observer : observers_) {
          observer->OnDacWritten(static_cast<std::uint8_t>(completed), dac_.Entry(completed));
        }
      }
      break;
    }
    default:
      break;  // no other port is modelled
  }
}

std::uint8_t Board::InPort(std::uint16_t port) {
  if (port == CrtcBase() + pc::kCrtcStatusOffset) return crtc_.ReadStatus();
  if (port == pc::kDacDataPort && Traits().hasDac) return dac_.ReadData();
  return 0xFF;  // an empty or unmodelled port reads as the ISA bus's pull-ups
}

void Board::CalibrateWait() {
  Show();
  clock_.WaitForCalibration();
}

void Board::WaitMs(std::uint16_t ms) {
  Show();
  // Each wait counts from the moment it is asked for; time spent before it
  // (drawing, writing to a terminal) comes on top, as on the PC.
  clock_.WaitUntilUs(clock_.NowUs() + static_cast<std::int64_t>(ms) * 1000);
}

void Board::InstallBreakHandlers(pc::InterruptHandler ctrlBreak, pc::InterruptHandler ctrlC) {
  ctrlCHandler_ = ctrlC;
  breakHandler_ = ctrlBreak;
}

void Board::RestoreVectors() {
  breakHandler_ = nullptr;
  ctrlCHandler_ = nullptr;
}

void Board::TakeRequests() {
  if (run_.Running() && requests_.TakeStop()) Terminate(pc::kNormalExitCode);
  while (const std::optional<std::uint16_t> key = requests_.TakeKeystroke()) keyboard_.Press(*key);
  if (!requests_.TakeCtrlBreak()) return;
  passes_.CtrlBreakTaken();
  keyboard_.CtrlBreak();
  if (breakHandler_ != nullptr) breakHandler_();
}

void Board::Terminate(std::uint8_t exitCode) {
  Show();
  run_.Finish(exitCode);
  const std::size_t keysWaiting = keyboard_.Count();
  for (MachineObserver* observer : observers_) observer->OnProgramEnd(exitCode, keysWaiting);
  run_.JumpToEnd();
}

}  // namespace model
