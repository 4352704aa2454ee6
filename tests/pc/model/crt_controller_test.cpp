// The CRT controller's ports as the IBM VGA Technical Reference documents
// them: the cursor location in registers 0Eh (high byte) and 0Fh (low
// byte), selected through the index port; Input Status Register 1 (index
// port + 6: 3DAh or 3BAh) with bit 0 set while the display is in a retrace.
#include "pc/model/crt_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(CrtController, TheCursorMovesWhenTheLocationsLowByteComes) {
  model::CrtController crtc;
  crtc.SelectRegister(0x0E);
  EXPECT_EQ(crtc.WriteData(0x07), std::nullopt) << "the high byte alone moves nothing";
  crtc.SelectRegister(0x0F);
  EXPECT_EQ(crtc.WriteData(0xCF), 0x07CF) << "row 24, column 79: the last cell";
  // A second low byte keeps the high byte written before.
  EXPECT_EQ(crtc.WriteData(0x00), 0x0700);
  // Other registers (here the cursor's start line, 0Ah) are not modelled.
  crtc.SelectRegister(0x0A);
  EXPECT_EQ(crtc.WriteData(0x20), std::nullopt);
  crtc.SelectRegister(0x0F);
  EXPECT_EQ(crtc.WriteData(0x01), 0x0701) << "and leave the location alone";
}

TEST(CrtController, TheStatusShowsARetraceInBitZeroAndEachServesOneStore) {
  model::CrtController crtc;
  // The model's rhythm: every fourth read falls in a retrace; no other bit is set.
  std::vector<int> bits;
  for (int read = 0; read < 8; ++read) bits.push_back(crtc.ReadStatus());
  EXPECT_EQ(bits, (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_TRUE(crtc.TakeRetrace()) << "the last read showed a retrace";
  EXPECT_FALSE(crtc.TakeRetrace()) << "a second store after one read lands outside it";
  crtc.ReadStatus();
  EXPECT_FALSE(crtc.TakeRetrace()) << "a read outside the retrace ends it";
}

}  // namespace
