// A modelled PC on a virtual clock, made current for one test, so that the
// console's operations and pc/pc.h's services can be called directly. A test
// sets the PC up as the program would, through those services: what it sets
// reaches the machine's observers as the program's own calls do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/console/console.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"
#include "pc/pc.h"

namespace test {

struct ModelledPc {
  explicit ModelledPc(model::StartState start = {}) : machine(clock, keyboard, start), scope(machine) {}

  std::uint8_t CharAt(int column, int row) const { return machine.CharacterAt(Cell(column, row)); }
  std::uint8_t AttrAt(int column, int row) const { return machine.AttributeAt(Cell(column, row)); }
  // The cursor record, 1-based.
  int CursorColumn() const { return pc::ReadCursorRecord().column + 1; }
  int CursorRow() const { return pc::ReadCursorRecord().row + 1; }
  static int Cell(int column, int row) { return (row - 1) * 80 + (column - 1); }
  // Row `row` as text, CP437 codes as bytes.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(CharAt(column, row));
    return text;
  }

  // A cell stored into the page the card displays in the mode in force.
  void StoreShownCell(int cellIndex, std::uint8_t character, std::uint8_t attribute) const {
    pc::StoreCell(static_cast<std::uint16_t>(cellIndex), character, attribute,
                  model::DisplayedSegment(machine.DisplayAdapter(), pc::BiosVideoMode()));
  }
  // A DAC entry written through the colour table's ports.
  static void SetDacEntry(int index, model::Rgb6 value) {
    pc::OutPort(pc::kDacWriteIndexPort, static_cast<std::uint8_t>(index));
    for (const std::uint8_t component : {value.red, value.green, value.blue}) pc::OutPort(pc::kDacDataPort, component);
  }
  // The CRT controller's cursor moved through its ports.
  static void MoveShownCursor(int cellIndex) {
    const std::uint16_t base = pc::CrtcPortBase();
    const std::uint16_t data = static_cast<std::uint16_t>(base + pc::kCrtcDataOffset);
    pc::OutPort(base, pc::kCursorLocationHighRegister);
    pc::OutPort(data, static_cast<std::uint8_t>(cellIndex >> 8));
    pc::OutPort(base, pc::kCursorLocationLowRegister);
    pc::OutPort(data, static_cast<std::uint8_t>(cellIndex & 0xFF));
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
