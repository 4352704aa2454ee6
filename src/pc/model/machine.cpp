#include "pc/model/machine.h"

namespace model {

CurrentMachineScope::CurrentMachineScope(Machine& machine) : previous_(Board::current_) {
  Board::current_ = &machine.board_;
}

CurrentMachineScope::~CurrentMachineScope() { Board::current_ = previous_; }

}  // namespace model
