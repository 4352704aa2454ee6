// A modelled PC on a virtual clock, made current for one test, with the
// console's start-up done so that its operations can be called directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/console/console.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"

namespace test {

struct ModelledPc {
  explicit ModelledPc(model::StartState start = {}) : machine(clock, keyboard, start), scope(machine) {}

  std::uint8_t CharAt(int column, int row) const { return machine.CharacterAt(Cell(column, row)); }
  std::uint8_t AttrAt(int column, int row) const { return machine.AttributeAt(Cell(column, row)); }
  // The cursor record, 1-based.
  int CursorColumn() const { return machine.CursorRecord().column + 1; }
  int CursorRow() const { return machine.CursorRecord().row + 1; }
  static int Cell(int column, int row) { return (row - 1) * 80 + (column - 1); }
  // Row `row` as text, CP437 codes as bytes.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(CharAt(column, row));
    return text;
  }

  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine;
  model::CurrentMachineScope scope;
};

// Records what the program wrote cell by cell and how long it waited.
struct CellLog final : model::MachineObserver {
  struct Store {
    int cell;
    std::uint8_t character;
    std::uint8_t attribute;
  };
  void OnCellStored(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) override {
    stores.push_back(Store{cellIndex, character, attribute});
  }
  std::vector<Store> stores;
};

}  // namespace test
