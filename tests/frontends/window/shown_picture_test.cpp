// The frames the window draws anew: every one whose picture can differ from
// the one shown, a blinking character's turn while nothing else changes
// included, and no other.
#include "frontends/window/shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/modelled_pc.h"

namespace {

constexpr int kColumn = 10, kRow = 5;  // the blinking cell, 0-based

// Whether any of the cell's 9x16 pixels is the foreground, bright white.
bool ForegroundShown(const vga::Frame& frame) {
  for (int y = kRow * 16; y < kRow * 16 + 16; ++y) {
    for (int x = kColumn * 9; x < kColumn * 9 + 9; ++x) {
      if (frame.At(x, y) == vga::Rgb8{255, 255, 255}) return true;
    }
  }
  return false;
}

TEST(ShownPicture, ABlinkingCharacterBlinksWhileNothingElseChanges) {
  test::ModelledPc pc;
  pc.StoreShownCell(kRow * 80 + kColumn, 'A', 0x8F);  // blinking bright white on black
  const vga::ScreenState state = vga::CaptureState(pc.machine);
  window::ShownPicture picture(vga::CardFor(model::Adapter::kVga));
  // Frames 0-15 show a blinking character, 16-31 do not (the VGA blinks
  // characters over 32 frames and the cursor over 16: on in 0-7 and 16-23).
  const struct {
    std::int64_t frame;
    bool drawn, foreground;
  } steps[] = {{0, true, true},   {1, false, true},   {7, false, true}, {8, true, true},  // the cursor's turn
               {15, false, true}, {16, true, false},  {17, false, false}, {32, true, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.frame);
    const vga::Frame* frame = picture.Next(state, step.frame);
    ASSERT_EQ(frame != nullptr, step.drawn);
    if (frame != nullptr) {
      EXPECT_EQ(ForegroundShown(*frame), step.foreground);
    }
  }
}

}  // namespace
