// A small terminal for tests: applies the escape sequences the renderer uses
// (CUP, CUF, CR, LF, ED 2, ECH, REP, SGR colours and blink, cursor
// visibility, synchronized update; read by terminal_parse.h) to a grid of cells, so a test can compare
// what a terminal would show with the screen that was asked for. Anything
// else it does not know fails the test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/terminal_parse.h"

namespace terminal_test {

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
        Print(DecodeUtf8(bytes, i));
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
    Csi csi;
    std::string error;
    if (!ParseCsi(bytes, i, csi, error)) {
      ADD_FAILURE() << error;
      return bytes.size();
    }
    if (csi.isPrivate) {
      const int mode = csi.Parameter(0, 0);
      if (mode == 25) {
        cursorVisible_ = csi.final == 'h';
      } else if (mode == 2026) {
        EXPECT_NE(sync_, csi.final == 'h') << "synchronized update nested or unbalanced";
        sync_ = csi.final == 'h';
        if (sync_) ++syncUpdates_;
      } else {
        ADD_FAILURE() << "private mode " << mode;
      }
      return csi.end;
    }
    switch (csi.final) {
      case 'H':  // beyond the screen: its last row or column, as VT100s have it
        row_ = std::min(rows_, csi.Parameter(0, 1)) - 1;
        column_ = std::min(columns_, csi.Parameter(1, 1)) - 1;
        pendingWrap_ = false;
        break;
      case 'C':
        column_ = std::min(columns_ - 1, column_ + csi.Parameter(0, 1));
        pendingWrap_ = false;
        break;
      case 'J':
        EXPECT_EQ(csi.Parameter(0, 0), 2);
        for (TermCell& cell : cells_) cell = TermCell{U' ', Colour{}, pen_.background, false};
        break;
      case 'X':
        for (int k = 0; k < csi.Parameter(0, 1) && column_ + k < columns_; ++k) {
          cells_[static_cast<std::size_t>(row_ * columns_ + column_ + k)] = TermCell{U' ', Colour{}, pen_.background, false};
        }
        pendingWrap_ = false;
        break;
      case 'b':
        for (int k = 0; k < csi.Parameter(0, 1); ++k) Print(last_);
        break;
      case 'm':
        if (!ApplySgr(csi.parameters, pen_, error)) ADD_FAILURE() << error;
        break;
      default:
        ADD_FAILURE() << "CSI final " << csi.final;
    }
    return csi.end;
  }

  int columns_, rows_;
  std::vector<TermCell> cells_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  bool sync_ = false;
  int syncUpdates_ = 0;
  char32_t last_ = U' ';
  Pen pen_{};
};

}  // namespace terminal_test
