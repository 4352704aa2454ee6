// Each display card as its maker documents it, for 80x25 text at power-on.
// The model's table of cards (pc/model/adapter.h) is held to these values.
//
// Sources:
//   VGA: IBM Personal System/2 Display Adapter and VGA Technical Reference
//     (1987/1988): the Graphics Controller's Miscellaneous register maps
//     B8000h-BFFFFh (32 KB) in the colour text modes; CRT controller at
//     3D4h/3D5h in colour modes, Input Status 1 at 3DAh; the video DAC's
//     ports 3C7h-3C9h; the BIOS answers INT 10h AX=1130h; POST sets mode 3.
//   EGA: IBM Enhanced Graphics Adapter Technical Reference (1984): with a
//     colour display, memory mapped at B8000h for 32 KB in the text modes,
//     CRT controller at 3D4h, mode 3 at power-on; its BIOS adds INT 10h
//     AH=11h (character generator, AL=30h the font information); colours
//     through the Attribute Controller's palette registers, no DAC.
//   CGA: IBM Color/Graphics Monitor Adapter, Technical Reference Options and
//     Adapters (1981): 16 KB at B8000h, the 6845 at 3D4h/3D5h, status at
//     3DAh; in 80x25 text, accesses by the processor during the display
//     period show as snow (wait for the retrace, status bit 0); the BIOS
//     sets mode 3 for the 80x25 colour switch setting; no font call.
//   MDA: IBM Monochrome Display and Printer Adapter, same reference: 4 KB
//     at B0000h, the 6845 at 3B4h/3B5h, status at 3BAh, mode 7; no snow.
//   Hercules: Hercules Graphics Card owner's manual (1982): 64 KB at
//     B0000h-BFFFFh in two 32 KB pages; the configuration switch at 3BFh
//     bit 1 maps the second page and is clear at power-on, so 32 KB answer
//     from B0000h; 6845 at 3B4h; text as the MDA's, mode 7.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/model/adapter.h"

namespace {

using model::Adapter;

TEST(DocumentedAdapters, EachCardsTextMemoryPowerOnModePortsAndQuirks) {
  const struct {
    Adapter adapter;
    std::uint16_t segment;
    std::uint32_t bytes;
    std::uint8_t powerOnMode;
    std::uint16_t crtcIndexPort;
    bool monochrome;
    bool fontInfo;  // INT 10h AX=1130h answered
    bool dac;       // ports 3C7h-3C9h
    bool snow;
  } documented[] = {
      {Adapter::kVga, 0xB800, 32 * 1024, 0x03, 0x3D4, false, true, true, false},
      {Adapter::kEga, 0xB800, 32 * 1024, 0x03, 0x3D4, false, true, false, false},
      {Adapter::kCga, 0xB800, 16 * 1024, 0x03, 0x3D4, false, false, false, true},
      {Adapter::kMda, 0xB000, 4 * 1024, 0x07, 0x3B4, true, false, false, false},
      {Adapter::kHercules, 0xB000, 32 * 1024, 0x07, 0x3B4, true, false, false, false},
  };
  for (const auto& card : documented) {
    const model::AdapterTraits& traits = model::TraitsOf(card.adapter);
    SCOPED_TRACE(traits.name);
    EXPECT_EQ(traits.adapter, card.adapter);
    EXPECT_EQ(traits.memorySegment, card.segment);
    EXPECT_EQ(traits.memoryBytes, card.bytes);
    EXPECT_EQ(traits.powerOnMode, card.powerOnMode);
    EXPECT_EQ(traits.crtcBase, card.crtcIndexPort);
    EXPECT_EQ(traits.monochrome, card.monochrome);
    EXPECT_EQ(traits.answersFontInfo, card.fontInfo);
    EXPECT_EQ(traits.hasDac, card.dac);
    EXPECT_EQ(traits.storesNeedRetrace, card.snow);
    // The page shown and the port base the BIOS keeps (0040:0063) in the
    // power-on mode.
    EXPECT_EQ(model::DisplayedSegment(card.adapter, card.powerOnMode), card.segment);
    EXPECT_EQ(model::CrtcBaseFor(card.adapter, card.powerOnMode), card.crtcIndexPort);
  }
}

// VGA reference, mode 7 on a VGA: the Miscellaneous register maps
// B0000h-B7FFFh and the CRT controller moves to 3B4h (Miscellaneous Output
// bit 0 clear). The EGA with a monochrome display does the same.
TEST(DocumentedAdapters, AnEgaOrVgaInModeSevenIsAMonochromeCard) {
  for (const Adapter adapter : {Adapter::kVga, Adapter::kEga}) {
    EXPECT_EQ(model::DisplayedSegment(adapter, 0x07), 0xB000);
    EXPECT_EQ(model::CrtcBaseFor(adapter, 0x07), 0x3B4);
    EXPECT_EQ(model::DisplayedSegment(adapter, 0x02), 0xB800);
    EXPECT_EQ(model::CrtcBaseFor(adapter, 0x02), 0x3D4);
  }
}

}  // namespace
