// What a terminal sends in while korvex-intro waits for its answers: the
// answers themselves (the primary device attributes, the text area's size,
// the kitty graphics protocol's replies) and, between them, the keys the
// user typed. Pure: bytes go in as they were read, in pieces of any size,
// and each byte is either an answer's, a key, or held as the start of what
// may be either until the bytes after it tell.
//
// Keys never send a control string (APC, DCS, OSC) nor a CSI with a private
// marker ('?'), nor a CSI ending in 'c' or 't': such a sequence is an
// answer, and one that is not of a form asked for (or runs past its limit)
// is garbage, dropped. Every other sequence (arrow keys, function keys,
// Alt with a key) is keys.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal_graphics/kitty_graphics.h"

namespace terminal {

// The longest answer read; one longer is garbage, dropped up to here, and
// what follows it is read afresh.
constexpr std::size_t kAnswerLimitBytes = 512;

class AnswerReader {
 public:
  // Reads `bytes`; the keys among them are appended to `keys`, in order.
  void Feed(std::string_view bytes, std::string& keys);
  // Gives up an Escape held as a possible answer's start (an Escape typed
  // alone): appended to `keys`. Not inside an answer already known as one.
  void GiveUpHeld(std::string& keys);
  // Drops an answer begun but never ended (its terminal stopped sending):
  // garbage, and what comes next is read afresh.
  void Abandon() {
    if (InsideAnswer()) DropAsGarbage();
  }
  bool Holding() const { return !held_.empty(); }
  bool InsideAnswer() const { return state_ != State::kGround && state_ != State::kEscape; }

  // The answers read so far.
  const std::optional<std::string>& DeviceAttributes() const { return deviceAttributes_; }
  bool KittyImages() const { return kittyImages_; }  // the query answered OK
  bool KittyEdits() const { return kittyEdits_; }    // the edit answered OK
  bool KittyAnswered() const { return kittyAnswered_; }  // OK or an error
  int TextAreaWidthPx() const { return textAreaWidthPx_; }
  int TextAreaHeightPx() const { return textAreaHeightPx_; }
  // The first garbage read, as read (empty: none).
  const std::string& Garbage() const { return garbage_; }

 private:
  enum class State { kGround, kEscape, kCsi, kString, kStringEscape };
  void Byte(char c, std::string& keys);
  void EndCsi(std::string& keys);
  void EndString();
  void DropAsGarbage();

  State state_ = State::kGround;
  std::string held_;  // the sequence read so far
  std::optional<std::string> deviceAttributes_;
  bool kittyImages_ = false;
  bool kittyEdits_ = false;
  bool kittyAnswered_ = false;
  int textAreaWidthPx_ = 0;
  int textAreaHeightPx_ = 0;
  std::string garbage_;
};

// All the answers of one exchange, as ChoosePixels takes them.
struct TerminalAnswers {
  bool asked = false;                           // anything was asked
  std::optional<std::string> deviceAttributes;  // the DA1 answer, which ends the wait
  bool kittyImages = false;                     // the kitty query answered OK
  bool kittyEdits = false;                      // and the edit probe too
  int textAreaWidthPx = 0;                      // 0: not asked or not answered
  int textAreaHeightPx = 0;
  std::string garbage;                          // the first garbage read
  int waitMs = 0;                               // the longest wait for the answer
};

// The text area's size from an answer: CSI 4 ; height ; width t, each at
// most 1,000,000 (the picture's own bound is checked where it is made).
bool ParseTextAreaSize(std::string_view answer, int& widthPx, int& heightPx);

}  // namespace terminal
