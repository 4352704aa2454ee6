#include "program/drip/drip.h"

#include "program/console/console.h"
#include "pc/hardware.h"

std::uint16_t HeadColour;
std::uint16_t BarColour;
std::uint16_t ColonColour;
std::uint16_t TailColour;
std::uint16_t SingleDelay;
std::uint16_t PairDelay;

namespace {

constexpr int kBottomRow = pc::kRows;  // 1-based

std::uint16_t SlotValue(DripSlot slot) {
  switch (slot) {
    case DripSlot::HeadColour: return HeadColour;
    case DripSlot::BarColour: return BarColour;
    case DripSlot::ColonColour: return ColonColour;
    case DripSlot::TailColour: return TailColour;
    case DripSlot::SingleDelay: return SingleDelay;
    case DripSlot::PairDelay: return PairDelay;
  }
  return 0;
}

}  // namespace

void InitDripSlots() {
  HeadColour = 4;   // red
  BarColour = 8;    // dark grey
  ColonColour = 4;
  TailColour = 8;
  SingleDelay = 2;  // ms after a stroke on one column
  PairDelay = 4;    // ms after a stroke on two columns
}

void DripFrame(int frame) {
  for (const DripStroke& stroke : DripTable) {
    if (stroke.colourChange) SetTextColour(static_cast<std::uint8_t>(SlotValue(stroke.colourSlot)));
    const int row = frame + stroke.rowOffset;
    if (row < stroke.topRow || row > kBottomRow) continue;
    for (int c = 0; c < stroke.columnCount; ++c) {
      PlaceCursor(stroke.columns[c], static_cast<std::uint8_t>(row));
      WriteChar(stroke.character);
    }
    WaitMs(SlotValue(stroke.delaySlot));
  }
}

void FillPhase() {
  for (int frame = 0; frame <= kLastFillFrame; ++frame) DripFrame(frame);
}

void CyclePass() {
  for (int step = kFirstPassStep; step <= kLastPassStep; ++step) {
    DripFrame(step - kFirstPassStep);
    DripFrame(step);
  }
}
