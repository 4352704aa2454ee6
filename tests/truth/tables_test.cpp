// The code's own tables against the documented ones.
#include <gtest/gtest.h>

#include "host/vga/colours.h"
#include "host/charset/cp437.h"
#include "pc/model/vga_dac.h"
#include "truth/vga_documented.h"

namespace {

TEST(DocumentedTables, CodePage437ToUnicode) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(static_cast<std::uint32_t>(charset::kCp437ToUnicode[static_cast<std::size_t>(code)]),
              static_cast<std::uint32_t>(truth::kCp437[static_cast<std::size_t>(code)]))
        << std::hex << "code 0x" << code;
  }
}

TEST(DocumentedTables, TextColoursDacIndices) {
  for (std::size_t colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(model::kTextColourDacIndex[colour], truth::kTextColourDacIndex[colour]) << "colour " << colour;
  }
}

TEST(DocumentedTables, DefaultPaletteAllSixtyFourEntries) {
  model::VgaDac dac;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 64; ++i) {
      const truth::Rgb6 want = truth::kDefaultDac[static_cast<std::size_t>(i)];
      EXPECT_EQ(dac.Entry(i), (model::Rgb6{want.red, want.green, want.blue})) << "entry " << i << " pass " << pass;
    }
    // Loaded again over other values, as a mode set does.
    for (int i = 0; i < 256; ++i) dac.SetEntry(i, model::Rgb6{1, 2, 3});
    dac.LoadTextModePalette();
  }
}

TEST(DocumentedTables, TextColoursInTwentyFourBitColour) {
  const model::VgaDac dac;
  for (int colour = 0; colour < 16; ++colour) {
    const vga::Rgb8 rgb = vga::TextColourRgb(dac, colour);
    EXPECT_EQ(static_cast<std::uint32_t>((rgb.red << 16) | (rgb.green << 8) | rgb.blue),
              truth::kTextColourRgb[static_cast<std::size_t>(colour)])
        << "colour " << colour;
  }
}

}  // namespace
