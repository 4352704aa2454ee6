// Where the modelled PC's keystrokes wait: a BIOS-style buffer of our own, or
// a host's input queue that a frontend looks into without taking from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace model {

// The word the BIOS keyboard service stores for Ctrl-Break.
constexpr std::uint16_t kCtrlBreakWord = 0x0000;
// Enter, scan code and character: the keystroke the frontends hand over.
constexpr std::uint16_t kEnterKeystroke = 0x1C0D;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool Waiting() = 0;
  virtual void TakeOne() = 0;  // drops the oldest keystroke, if any
  virtual std::size_t Count() = 0;
  // A keystroke arrives from outside; false when it was lost.
  virtual bool Press(std::uint16_t key) = 0;
  // What the BIOS keyboard service does on Ctrl-Break before it issues
  // interrupt 0x1B: it empties the buffer and stores kCtrlBreakWord.
  virtual void CtrlBreak() = 0;
};

// The BIOS keyboard buffer: 16 words as a ring, one always free, so it holds
// at most 15 keystrokes; further ones are lost.
class BufferedKeyboard final : public Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  bool Waiting() override { return !keys_.empty(); }
  void TakeOne() override {
    if (!keys_.empty()) keys_.pop_front();
  }
  std::size_t Count() override { return keys_.size(); }
  bool Press(std::uint16_t key) override {
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(key);
    return true;
  }
  void CtrlBreak() override {
    keys_.clear();
    keys_.push_back(kCtrlBreakWord);
  }
  const std::deque<std::uint16_t>& Keys() const { return keys_; }

 private:
  std::deque<std::uint16_t> keys_;
};

}  // namespace model
