// The sequences built from the named modes against their spelling in
// xterm's control sequences (ctlseqs): CSI ? Pm h / CSI ? Pm l for DEC
// private modes 25 (DECTCEM), 1049 (the alternate screen) and 2026
// (synchronized output), SGR 0, CUP home, ED 2, CUF 1, CAN, and the
// requests DA1 and XTWINOPS 14.
#include "host/text_render/escape_codes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

namespace escape = text_render::escape;

TEST(EscapeCodes, SequencesAreSpeltAsTheTerminalsDocumentThem) {
  static constexpr escape::Sequence kJoined = escape::kCancel + escape::kHandBack + escape::kLeaveAlternateScreen;
  struct Row {
    std::string_view built;
    std::string_view documented;
  } rows[] = {
      {escape::kShowCursor, "\x1b[?25h"},
      {escape::kHideCursor, "\x1b[?25l"},
      {escape::kEnterAlternateScreen, "\x1b[?1049h"},
      {escape::kLeaveAlternateScreen, "\x1b[?1049l"},
      {escape::kSyncBegin, "\x1b[?2026h"},
      {escape::kSyncEnd, "\x1b[?2026l"},
      {escape::kSgrReset, "\x1b[0m"},
      {escape::kCursorHome, "\x1b[H"},
      {escape::kEraseScreen, "\x1b[2J"},
      {escape::kCursorForward, "\x1b[C"},
      {escape::kCancel, "\x18"},
      {escape::kRequestDeviceAttributes, "\x1b[c"},
      {escape::kRequestTextAreaSizePx, "\x1b[14t"},
      {escape::kHandBack, "\x1b[?2026l\x1b[0m\x1b[?25h"},
      {kJoined, "\x18\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.built, row.documented);
}

}  // namespace
