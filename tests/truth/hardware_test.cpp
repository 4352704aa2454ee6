// The seam's hardware facts (pc/hardware.h) against the PC's documentation:
// IBM's VGA and EGA technical references for the ports, registers and
// memory, and the video BIOS's interface (interrupt 0x10, functions 0x00
// and 0x01) for the modes and the cursor shape.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/hardware.h"

namespace {

TEST(DocumentedHardware, ScreenPortsAndRegisters) {
  struct Fact {
    const char* what;
    int value;
    int documented;
  };
  const Fact facts[] = {
      {"columns of mode 3", pc::kColumns, 80},
      {"rows of mode 3", pc::kRows, 25},
      {"cells of the page", pc::kCellCount, 2000},
      {"bytes of the page", pc::kCellMemoryBytes, 4000},
      {"colour text segment", pc::kColourTextSegment, 0xB800},
      {"monochrome text segment", pc::kMonoTextSegment, 0xB000},
      {"80x25 colour text mode", pc::kColourTextMode, 0x03},
      {"monochrome text mode", pc::kMonochromeTextMode, 0x07},
      {"CRT controller index port, colour", pc::kColourCrtcBase, 0x3D4},
      {"CRT controller index port, mono", pc::kMonoCrtcBase, 0x3B4},
      {"CRT controller data port, colour", pc::kColourCrtcBase + pc::kCrtcDataOffset, 0x3D5},
      {"CRT controller data port, mono", pc::kMonoCrtcBase + pc::kCrtcDataOffset, 0x3B5},
      {"input status 1 port, colour", pc::kColourCrtcBase + pc::kCrtcStatusOffset, 0x3DA},
      {"input status 1 port, mono", pc::kMonoCrtcBase + pc::kCrtcStatusOffset, 0x3BA},
      {"cursor location high register", pc::kCursorLocationHighRegister, 0x0E},
      {"cursor location low register", pc::kCursorLocationLowRegister, 0x0F},
      {"display disabled status bit", pc::kDisplayDisabled, 0x01},
      {"cursor start line after a mode set", pc::kDefaultCursorStartLine, 6},
      {"cursor end line after a mode set", pc::kDefaultCursorEndLine, 7},
      {"cursor off bit of the start line", pc::kCursorOffBit, 0x20},
      {"DAC read index port", pc::kDacReadIndexPort, 0x3C7},
      {"DAC write index port", pc::kDacWriteIndexPort, 0x3C8},
      {"DAC data port", pc::kDacDataPort, 0x3C9},
      {"DAC entries a text mode loads", pc::kTextModeDacEntries, 64},
      {"DAC component's full level", pc::kDacFullLevel, 63},
  };
  for (const Fact& fact : facts) EXPECT_EQ(fact.value, fact.documented) << fact.what;
}

// The modes of IBM's BIOSes, 0 to 0x13.
TEST(DocumentedHardware, TextModesAreZeroToThreeAndSeven) {
  // Modes 0-3: 40 and 80 columns of colour (or grey) text; 4-6: CGA
  // graphics; 7: monochrome text; 8-0x0A: PCjr graphics; 0x0D-0x13: EGA and
  // VGA graphics.
  for (int mode = 0; mode <= 0x13; ++mode) {
    const bool colourText = mode <= 3;
    EXPECT_EQ(pc::IsColourTextMode(static_cast<std::uint8_t>(mode)), colourText) << "mode " << mode;
    EXPECT_EQ(pc::IsTextMode(static_cast<std::uint8_t>(mode)), colourText || mode == 7) << "mode " << mode;
  }
}

}  // namespace
