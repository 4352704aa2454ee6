// A small terminal for tests: applies the escape sequences the renderer uses
// (CUP, CUF, CR, LF, ED 2, ECH, REP, SGR colours and blink, cursor
// visibility, synchronized update) to a grid of cells, so a test can compare
// what a terminal would show with the screen that was asked for. Anything
// else it does not know fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace terminal_test {

struct Colour {
  int kind = 0;  // 0 default, 2 true colour, 5 palette index, 16 standard
  std::uint32_t value = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct TermCell {
  char32_t glyph = U' ';
  Colour foreground, background;
  bool blink = false;
};

class TerminalModel {
 public:
  TerminalModel(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  void Feed(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1B) {
        i = Escape(bytes, i);
      } else if (c == '\r') {
        column_ = 0;
        pendingWrap_ = false;
        ++i;
      } else if (c == '\n') {
        ASSERT_LT(row_ + 1, rows_) << "a line feed would scroll";
        ++row_;
        pendingWrap_ = false;
        ++i;
      } else if (c < 0x20) {
        FAIL() << "control byte " << int{c};
        return;
      } else {
        char32_t code = 0;
        int more = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        code = more == 0 ? c : more == 1 ? (c & 0x1F) : more == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= more; ++k) code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(more + 1);
        Print(code);
      }
    }
  }

  const TermCell& At(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool InSyncUpdate() const { return sync_; }
  int SyncUpdates() const { return syncUpdates_; }

 private:
  void Print(char32_t code) {
    if (pendingWrap_) {
      column_ = 0;
      ASSERT_LT(row_ + 1, rows_) << "a wrap would scroll";
      ++row_;
      pendingWrap_ = false;
    }
    TermCell& cell = cells_[static_cast<std::size_t>(row_ * columns_ + column_)];
    cell = TermCell{code, pen_.foreground, pen_.background, pen_.blink};
    last_ = code;
    if (column_ + 1 == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t Escape(const std::string& bytes, std::size_t i) {
    EXPECT_LT(i + 1, bytes.size());
    EXPECT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
    std::size_t j = i + 2;
    bool isPrivate = false;
    if (j < bytes.size() && bytes[j] == '?') {
      isPrivate = true;
      ++j;
    }
    std::vector<int> parameters;
    int current = -1;
    while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
      if (bytes[j] == ';') {
        parameters.push_back(current);
        current = -1;
      } else {
        current = (current < 0 ? 0 : current * 10) + (bytes[j] - '0');
      }
      ++j;
    }
    parameters.push_back(current);
    EXPECT_LT(j, bytes.size());
    const char final = bytes[j];
    auto parameter = [&](std::size_t n, int fallback) {
      return n < parameters.size() && parameters[n] >= 0 ? parameters[n] : fallback;
    };
    if (isPrivate) {
      const int mode = parameter(0, 0);
      if (mode == 25) {
        cursorVisible_ = final == 'h';
      } else if (mode == 2026) {
        EXPECT_NE(sync_, final == 'h') << "synchronized update nested or unbalanced";
        sync_ = final == 'h';
        if (sync_) ++syncUpdates_;
      } else {
        ADD_FAILURE() << "private mode " << mode;
      }
      return j + 1;
    }
    switch (final) {
      case 'H':  // beyond the screen: its last row or column, as VT100s have it
        row_ = std::min(rows_, parameter(0, 1)) - 1;
        column_ = std::min(columns_, parameter(1, 1)) - 1;
        pendingWrap_ = false;
        break;
      case 'C':
        column_ = std::min(columns_ - 1, column_ + parameter(0, 1));
        pendingWrap_ = false;
        break;
      case 'J':
        EXPECT_EQ(parameter(0, 0), 2);
        for (TermCell& cell : cells_) cell = TermCell{U' ', Colour{}, pen_.background, false};
        break;
      case 'X':
        for (int k = 0; k < parameter(0, 1) && column_ + k < columns_; ++k) {
          cells_[static_cast<std::size_t>(row_ * columns_ + column_ + k)] = TermCell{U' ', Colour{}, pen_.background, false};
        }
        pendingWrap_ = false;
        break;
      case 'b':
        for (int k = 0; k < parameter(0, 1); ++k) Print(last_);
        break;
      case 'm':
        Sgr(parameters);
        break;
      default:
        ADD_FAILURE() << "CSI final " << final;
    }
    return j + 1;
  }

  void Sgr(const std::vector<int>& parameters) {
    for (std::size_t k = 0; k < parameters.size(); ++k) {
      const int p = parameters[k] < 0 ? 0 : parameters[k];
      if (p == 0) {
        pen_ = TermCell{};
      } else if (p == 5) {
        pen_.blink = true;
      } else if (p == 25) {
        pen_.blink = false;
      } else if (p == 38 || p == 48) {
        Colour& colour = p == 38 ? pen_.foreground : pen_.background;
        if (parameters.at(k + 1) == 2) {
          colour = Colour{2, static_cast<std::uint32_t>((parameters.at(k + 2) << 16) | (parameters.at(k + 3) << 8) |
                                                        parameters.at(k + 4))};
          k += 4;
        } else {
          EXPECT_EQ(parameters.at(k + 1), 5);
          colour = Colour{5, static_cast<std::uint32_t>(parameters.at(k + 2))};
          k += 2;
        }
      } else if (p >= 30 && p <= 37) {
        pen_.foreground = Colour{16, static_cast<std::uint32_t>(p - 30)};
      } else if (p >= 90 && p <= 97) {
        pen_.foreground = Colour{16, static_cast<std::uint32_t>(p - 90 + 8)};
      } else if (p >= 40 && p <= 47) {
        pen_.background = Colour{16, static_cast<std::uint32_t>(p - 40)};
      } else if (p >= 100 && p <= 107) {
        pen_.background = Colour{16, static_cast<std::uint32_t>(p - 100 + 8)};
      } else {
        ADD_FAILURE() << "SGR " << p;
      }
    }
  }

  int columns_, rows_;
  std::vector<TermCell> cells_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  bool sync_ = false;
  int syncUpdates_ = 0;
  char32_t last_ = U' ';
  TermCell pen_{};
};

}  // namespace terminal_test
