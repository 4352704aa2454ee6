// The escape sequences of the terminal's text screen, spelt in this one
// place: the DEC private modes the programs switch, named (as FTXUI's
// DECMode), the fixed sequences built from them at compile time, the
// requests and the answers' starts, and what the counted sequences cost in
// bytes, so that the cheapest form can be chosen. (The graphics protocols'
// own sequences stay with their encoders in host/terminal_graphics.)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text_render::escape {

// The DEC private modes the programs switch: CSI ? n h sets one, CSI ? n l
// resets it.
enum class DecMode : int {
  kCursorVisible = 25,         // DECTCEM: the cursor is shown
  kAlternateScreen = 1049,     // xterm's alternate screen, the cursor saved and put back
  kSynchronizedOutput = 2026,  // what comes until the reset is shown at once
};

// A sequence made at compile time, in static storage: a signal handler may
// write it (no allocation), and it reads as a string_view elsewhere.
class Sequence {
 public:
  template <std::size_t N>
  consteval Sequence(const char (&text)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) Append(text[i]);
  }
  consteval Sequence operator+(const Sequence& more) const {
    Sequence joined = *this;
    for (std::size_t i = 0; i < more.size_; ++i) joined.Append(more.bytes_[i]);
    return joined;
  }
  constexpr const char* Data() const { return bytes_; }
  constexpr std::size_t Size() const { return size_; }
  constexpr operator std::string_view() const& { return {bytes_, size_}; }
  // A temporary's view would outlive it.
  operator std::string_view() const&& = delete;

 private:
  friend consteval Sequence DecSequence(DecMode mode, char final);
  // Past the capacity, the constant's evaluation fails: the build stops.
  consteval void Append(char c) { bytes_[size_++] = c; }

  static constexpr std::size_t kCapacity = 32;
  char bytes_[kCapacity] = {};
  std::size_t size_ = 0;
};

// CSI ?: the DEC private modes, and the answer to DA1.
constexpr Sequence kDecPrivateCsi = "\x1b[?";

// CSI ? mode final.
consteval Sequence DecSequence(DecMode mode, char final) {
  Sequence sequence = kDecPrivateCsi;
  char digits[8] = {};
  int used = 0;
  for (int n = static_cast<int>(mode); n > 0; n /= 10) digits[used++] = static_cast<char>('0' + n % 10);
  while (used > 0) sequence.Append(digits[--used]);
  sequence.Append(final);
  return sequence;
}
consteval Sequence Set(DecMode mode) { return DecSequence(mode, 'h'); }
consteval Sequence Reset(DecMode mode) { return DecSequence(mode, 'l'); }

constexpr Sequence kCsi = "\x1b[";
// CAN: a sequence cut off by it ends there, and nothing of it shows.
constexpr Sequence kCancel = "\x18";
constexpr Sequence kSgrReset = "\x1b[0m";   // the terminal's own colours, no blink
constexpr Sequence kCursorHome = "\x1b[H";
constexpr Sequence kEraseScreen = "\x1b[2J";
constexpr Sequence kCursorForward = "\x1b[C";  // one column

// Requests whose answers come back as input: DA1, answered CSI ? list c;
// XTWINOPS 14, the text area's size in pixels, answered CSI 4 ; height ;
// width t.
constexpr Sequence kRequestDeviceAttributes = "\x1b[c";
constexpr Sequence kRequestTextAreaSizePx = "\x1b[14t";
constexpr Sequence kTextAreaSizeAnswer = "\x1b[4;";

constexpr Sequence kShowCursor = Set(DecMode::kCursorVisible);
constexpr Sequence kHideCursor = Reset(DecMode::kCursorVisible);
constexpr Sequence kSyncBegin = Set(DecMode::kSynchronizedOutput);
constexpr Sequence kSyncEnd = Reset(DecMode::kSynchronizedOutput);
constexpr Sequence kEnterAlternateScreen = Set(DecMode::kAlternateScreen);
constexpr Sequence kLeaveAlternateScreen = Reset(DecMode::kAlternateScreen);
// The terminal handed back as it was found, whatever was being drawn: out
// of a synchronized update, plain colours, the cursor shown.
constexpr Sequence kHandBack = kSyncEnd + kSgrReset + kShowCursor;

constexpr int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

inline void AppendNumber(int n, std::string& out) {
  char digits[12];
  int used = 0;
  do {
    digits[used++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (used > 0) out += digits[--used];
}

// CSI n <final>, with the count always spelled out.
inline void AppendCsiCount(int n, char final, std::string& out) {
  out += kCsi;
  AppendNumber(n, out);
  out += final;
}

// CUP: the cursor to `row` and `column`, counted from 1.
inline void AppendCursorTo(int row, int column, std::string& out) {
  out += kCsi;
  AppendNumber(row, out);
  out += ';';
  AppendNumber(column, out);
  out += 'H';
}

constexpr int CsiCountBytes(int n) { return 3 + Digits(n); }
constexpr int CursorForwardBytes(int n) { return n == 1 ? 3 : CsiCountBytes(n); }

}  // namespace text_render::escape
