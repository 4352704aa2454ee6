// The picture of text as colour slots: each pixel is its cell's attribute's
// foreground or background slot, and a table of 512 colours beside it says
// what each slot shows. Brought up to date a frame at a time, it redraws
// only the cells whose dots can have changed (their character or attribute,
// the blinking's phase for blinking attributes, the cursor) and a change of
// colours alone (a fade steps the DAC) changes only the table: a display
// that looks the slots up at the last step uploads 2 KB for a fade step,
// not a frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/vga/card.h"
#include "host/vga/rasteriser.h"

namespace vga {

// Attribute a's background is slot 2a, its foreground slot 2a + 1.
constexpr int kColourSlots = 512;
constexpr std::uint16_t ColourSlot(std::uint8_t attribute, bool foreground) {
  return static_cast<std::uint16_t>(attribute * 2 + (foreground ? 1 : 0));
}

// Pixels [left, right) x [top, bottom); empty when right is not past left.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What an update changed: pixels within each row of cells' rectangle, the
// colour table, or neither. The drips change a few cells in rows far apart;
// a rectangle a row keeps what is uploaded to them.
struct PictureChange {
  bool colours = false;
  std::array<PixelRect, pc::kRows> rows{};
  bool Pixels() const;
};

class IndexedPicture {
 public:
  explicit IndexedPicture(const Card& card = kVgaCard);

  // Brings the picture to frame `frameNumber` of `state`. The first update
  // draws every pixel and every colour.
  PictureChange Update(const ScreenState& state, std::int64_t frameNumber);

  int WidthPx() const { return card_.FrameWidthPx(); }
  int HeightPx() const { return card_.FrameHeightPx(); }
  // Row after row, WidthPx() a row.
  const std::vector<std::uint16_t>& Slots() const { return slots_; }
  const std::array<Rgb8, kColourSlots>& Colours() const { return colours_; }

 private:
  const Card& card_;
  bool drawn_ = false;
  std::vector<std::uint16_t> slots_;
  std::array<Rgb8, kColourSlots> colours_{};
  // What the pixels were drawn from.
  std::array<std::uint8_t, pc::kCellMemoryBytes> cells_{};
  AttributeLooks looks_{};
  bool blinkShown_ = false;
  int cursorCell_ = -1;  // -1: no cursor drawn
  CursorScanLines cursorLines_{};
};

}  // namespace vga
