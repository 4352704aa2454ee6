// The one reading of terminal output the tests share: UTF-8 characters, CSI
// sequences with their parameters, and SGR's colours and blink. Free of
// GoogleTest, so that a stand-alone checker uses it too; what it does not
// know comes back as an error.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace terminal_test {

struct Colour {
  int kind = 0;  // 0 default, 2 true colour, 5 palette index, 16 standard
  std::uint32_t value = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

inline Colour TrueColour(std::uint32_t rgb) { return Colour{2, rgb}; }

struct Pen {
  Colour foreground, background;
  bool blink = false;
};

// The UTF-8 character starting at `i`; `i` moves past it.
inline char32_t DecodeUtf8(const std::string& bytes, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(bytes[i]);
  const int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
  char32_t code = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= more && i + static_cast<std::size_t>(k) < bytes.size(); ++k) {
    code = (code << 6) | (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
  }
  i += static_cast<std::size_t>(more + 1);
  return code;
}

struct Csi {
  bool isPrivate = false;        // CSI ? ...
  std::vector<int> parameters;   // -1 where one is left out
  char final = 0;
  std::size_t end = 0;           // just past the sequence
  int Parameter(std::size_t n, int fallback) const {
    return n < parameters.size() && parameters[n] >= 0 ? parameters[n] : fallback;
  }
};

// The CSI sequence whose ESC is at `i`; false with the reason when there is
// none there or it is cut off.
inline bool ParseCsi(const std::string& bytes, std::size_t i, Csi& csi, std::string& error) {
  if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
    error = "an escape that is not CSI";
    return false;
  }
  csi = Csi{};
  std::size_t j = i + 2;
  if (j < bytes.size() && bytes[j] == '?') {
    csi.isPrivate = true;
    ++j;
  }
  int current = -1;
  while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
    if (bytes[j] == ';') {
      csi.parameters.push_back(current);
      current = -1;
    } else {
      current = (current < 0 ? 0 : current * 10) + (bytes[j] - '0');
    }
    ++j;
  }
  csi.parameters.push_back(current);
  if (j >= bytes.size()) {
    error = "a CSI sequence cut off";
    return false;
  }
  csi.final = bytes[j];
  csi.end = j + 1;
  return true;
}

// SGR's parameters applied to `pen`; false with the reason at one it does
// not know.
inline bool ApplySgr(const std::vector<int>& parameters, Pen& pen, std::string& error) {
  auto at = [&parameters](std::size_t k) { return k < parameters.size() ? parameters[k] : -1; };
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const int p = parameters[k] < 0 ? 0 : parameters[k];
    if (p == 0) {
      pen = Pen{};
    } else if (p == 5) {
      pen.blink = true;
    } else if (p == 25) {
      pen.blink = false;
    } else if (p == 39) {
      pen.foreground = Colour{};
    } else if (p == 49) {
      pen.background = Colour{};
    } else if ((p == 38 || p == 48) && at(k + 1) == 2 && at(k + 4) >= 0) {
      (p == 38 ? pen.foreground : pen.background) =
          TrueColour(static_cast<std::uint32_t>((at(k + 2) << 16) | (at(k + 3) << 8) | at(k + 4)));
      k += 4;
    } else if ((p == 38 || p == 48) && at(k + 1) == 5 && at(k + 2) >= 0) {
      (p == 38 ? pen.foreground : pen.background) = Colour{5, static_cast<std::uint32_t>(at(k + 2))};
      k += 2;
    } else if (p >= 30 && p <= 37) {
      pen.foreground = Colour{16, static_cast<std::uint32_t>(p - 30)};
    } else if (p >= 90 && p <= 97) {
      pen.foreground = Colour{16, static_cast<std::uint32_t>(p - 90 + 8)};
    } else if (p >= 40 && p <= 47) {
      pen.background = Colour{16, static_cast<std::uint32_t>(p - 40)};
    } else if (p >= 100 && p <= 107) {
      pen.background = Colour{16, static_cast<std::uint32_t>(p - 100 + 8)};
    } else {
      error = "SGR " + std::to_string(p);
      return false;
    }
  }
  return true;
}

}  // namespace terminal_test
