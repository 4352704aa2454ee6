// A set number of passes: the machine presses a keystroke of its own just
// before the program's `passes`-th key test, so the drips end after that
// pass as if a key had come during it. Once a Ctrl-Break has been taken in
// it presses nothing: the break path's own key tests are no passes.
#pragma once

namespace model {

class PassLimit {
 public:
  // 0: no limit.
  void Set(int passes) { passesLeft_ = passes; }
  void CtrlBreakTaken() { breakTaken_ = true; }
  // At each key test, before the keyboard is looked at: true when the
  // machine's keystroke is due now.
  bool KeyDueAtKeyTest() { return passesLeft_ > 0 && --passesLeft_ == 0 && !breakTaken_; }

 private:
  int passesLeft_ = 0;
  bool breakTaken_ = false;
};

}  // namespace model
