#include <gtest/gtest.h>

#include "pc/model/adapter.h"

namespace {

using model::Adapter;

// What the cards' technical references give for 80x25 text at power-on.
TEST(Adapter, EachCardHasItsDocumentedTextMemoryModeAndPorts) {
  const struct {
    Adapter adapter;
    const char* name;
    std::uint16_t segment;
    std::uint32_t bytes;
    std::uint8_t mode;
    bool fontInfo;
    std::uint16_t crtc;
    bool dac;
    bool snow;
  } cases[] = {
      {Adapter::kVga, "vga", 0xB800, 32768, 3, true, 0x3D4, true, false},
      {Adapter::kEga, "ega", 0xB800, 32768, 3, true, 0x3D4, false, false},
      {Adapter::kCga, "cga", 0xB800, 16384, 3, false, 0x3D4, false, true},
      {Adapter::kMda, "mda", 0xB000, 4096, 7, false, 0x3B4, false, false},
      {Adapter::kHercules, "hercules", 0xB000, 32768, 7, false, 0x3B4, false, false},
  };
  for (const auto& c : cases) {
    const model::AdapterTraits& t = model::TraitsOf(c.adapter);
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(model::AdapterNamed(c.name), c.adapter) << c.name;
    EXPECT_EQ(t.memorySegment, c.segment) << c.name;
    EXPECT_EQ(t.memoryBytes, c.bytes) << c.name;
    EXPECT_EQ(t.powerOnMode, c.mode) << c.name;
    EXPECT_EQ(t.answersFontInfo, c.fontInfo) << c.name;
    EXPECT_EQ(t.crtcBase, c.crtc) << c.name;
    EXPECT_EQ(t.hasDac, c.dac) << c.name;
    EXPECT_EQ(t.storesNeedRetrace, c.snow) << c.name;
    EXPECT_EQ(model::DisplayedSegment(c.adapter, c.mode), c.segment) << c.name;
    EXPECT_EQ(model::CrtcBaseFor(c.adapter, c.mode), c.crtc) << c.name;
  }
  EXPECT_EQ(model::AdapterNamed("VGA"), std::nullopt);
  EXPECT_EQ(model::AdapterNamed("svga"), std::nullopt);
  EXPECT_EQ(model::AdapterNamed(""), std::nullopt);
}

TEST(Adapter, AnEgaOrVgaInModeSevenDecodesTheMonochromeSegment) {
  EXPECT_EQ(model::DisplayedSegment(Adapter::kVga, 7), 0xB000);
  EXPECT_EQ(model::CrtcBaseFor(Adapter::kVga, 7), 0x3B4);
  EXPECT_EQ(model::DisplayedSegment(Adapter::kEga, 7), 0xB000);
  EXPECT_EQ(model::DisplayedSegment(Adapter::kVga, 2), 0xB800);
}

}  // namespace
