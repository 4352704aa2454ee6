// What a frontend sees of the modelled PC. Every callback comes on the
// program's thread, after the change has been made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/model/vga_dac.h"

namespace model {

class MachineObserver {
 public:
  virtual ~MachineObserver() = default;
  virtual void OnCellStored(std::uint16_t /*cellIndex*/, std::uint8_t /*character*/, std::uint8_t /*attribute*/) {}
  virtual void OnCursorPlaced(std::uint8_t /*column0*/, std::uint8_t /*row0*/) {}
  virtual void OnCursorShape(std::uint8_t /*startLine*/, std::uint8_t /*endLine*/) {}
  virtual void OnVideoMode(std::uint8_t /*mode*/) {}
  virtual void OnDacWritten(std::uint8_t /*index*/, Rgb6 /*value*/) {}
  virtual void OnKeyTest(bool /*waiting*/) {}
  // What the PC displays is to be shown now: before every wait, key test and
  // the program's end, and after a mode set, a change of the cursor's look,
  // a move of the shown cursor or a character written through the video
  // service. The machine alone decides these (Board::Show).
  virtual void OnShow() {}
  virtual void OnProgramEnd(std::uint8_t /*exitCode*/, std::size_t /*keysWaiting*/) {}
};

}  // namespace model
