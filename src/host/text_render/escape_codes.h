// The few pieces of escape-sequence spelling the renderer's parts share, and
// what each costs in bytes, so that the cheapest form can be chosen.
#pragma once

#include <string>

namespace text_render::escape {

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";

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
  out += "\x1b[";
  AppendNumber(n, out);
  out += final;
}

constexpr int CsiCountBytes(int n) { return 3 + Digits(n); }
constexpr int CursorForwardBytes(int n) { return n == 1 ? 3 : CsiCountBytes(n); }

}  // namespace text_render::escape
