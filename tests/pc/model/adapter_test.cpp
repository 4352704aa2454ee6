#include <gtest/gtest.h>

#include "pc/model/adapter.h"
#include "pc/pc.h"
#include "support/modelled_pc.h"

namespace {

using model::Adapter;

// The cards' documented values are DocumentedAdapters' (tests/truth); here,
// the names the command lines take.
TEST(Adapter, EachCardByItsCommandLineNameAndNoOther) {
  const struct {
    Adapter adapter;
    const char* name;  // as --adapter's help spells it
  } cards[] = {{Adapter::kVga, "vga"}, {Adapter::kEga, "ega"}, {Adapter::kCga, "cga"}, {Adapter::kMda, "mda"},
               {Adapter::kHercules, "hercules"}};
  for (const auto& card : cards) {
    EXPECT_EQ(model::TraitsOf(card.adapter).name, card.name);
    EXPECT_EQ(model::AdapterNamed(card.name), card.adapter) << card.name;
  }
  EXPECT_EQ(model::AdapterNamed("VGA"), std::nullopt);
  EXPECT_EQ(model::AdapterNamed("svga"), std::nullopt);
  EXPECT_EQ(model::AdapterNamed(""), std::nullopt);
}

// What the program finds through pc/pc.h on each card at power-on.
TEST(AdapterModel, TheBiosDataFontCallAndMemoryOfEachCard) {
  const struct {
    Adapter adapter;
    std::uint8_t mode;
    std::uint16_t crtcBase;
    std::uint8_t fontRowsMinusOne;  // 24 from an EGA or VGA BIOS, else DL's 0
    bool colourStoreShows;          // a store at 0xB800
    bool monoStoreShows;            // a store at 0xB000
  } cases[] = {
      {Adapter::kVga, 3, 0x3D4, 24, true, false},  {Adapter::kEga, 3, 0x3D4, 24, true, false},
      {Adapter::kCga, 3, 0x3D4, 0, true, false},   {Adapter::kMda, 7, 0x3B4, 0, false, true},
      {Adapter::kHercules, 7, 0x3B4, 0, false, true},
  };
  for (const auto& c : cases) {
    test::ModelledPc pc({c.mode, 0x07, c.adapter});
    const char* name = model::TraitsOf(c.adapter).name.data();
    EXPECT_EQ(pc::BiosVideoMode(), c.mode) << name;
    EXPECT_EQ(pc::GetVideoMode().columns, 80) << name;
    EXPECT_EQ(pc::CrtcPortBase(), c.crtcBase) << name;
    EXPECT_EQ(pc::FontRowsMinusOne(), c.fontRowsMinusOne) << name;
    pc::StoreCell(0, 'C', 0x1E);
    pc::StoreCell(1, 'M', 0x70, pc::kMonoTextSegment);
    EXPECT_EQ(pc.CharAt(1, 1), c.colourStoreShows ? 'C' : ' ') << name;
    EXPECT_EQ(pc.CharAt(2, 1), c.monoStoreShows ? 'M' : ' ') << name;
    pc::FillCells(1990, 20, 'F', 0x07);  // the part past the screen is dropped
    EXPECT_EQ(pc.CharAt(80, 25), c.colourStoreShows ? 'F' : ' ') << name;

    // The cursor location registers 0x0E and 0x0F at the card's own base.
    pc::OutPort(c.crtcBase, 0x0E);
    pc::OutPort(c.crtcBase + 1, 0x07);
    pc::OutPort(c.crtcBase, 0x0F);
    pc::OutPort(c.crtcBase + 1, 0xCF);
    EXPECT_EQ(pc.machine.HardwareCursorCell(), 1999) << name;
    const std::uint16_t otherBase = c.crtcBase == 0x3D4 ? 0x3B4 : 0x3D4;
    pc::OutPort(otherBase, 0x0F);
    pc::OutPort(otherBase + 1, 0x00);
    EXPECT_EQ(pc.machine.HardwareCursorCell(), 1999) << name;
  }
}

TEST(AdapterModel, OnlyTheVgaHasAColourTableTheOthersReadAnEmptyBus) {
  for (Adapter adapter : {Adapter::kVga, Adapter::kEga, Adapter::kCga, Adapter::kMda, Adapter::kHercules}) {
    test::ModelledPc pc({model::TraitsOf(adapter).powerOnMode, 0x07, adapter});
    const bool vga = adapter == Adapter::kVga;
    pc::OutPort(0x3C8, 1);
    pc::OutPort(0x3C9, 10);
    pc::OutPort(0x3C9, 20);
    pc::OutPort(0x3C9, 30);
    pc::OutPort(0x3C7, 1);
    const std::uint8_t red = pc::InPort(0x3C9), green = pc::InPort(0x3C9), blue = pc::InPort(0x3C9);
    EXPECT_EQ(red, vga ? 10 : 0xFF) << int(adapter);
    EXPECT_EQ(green, vga ? 20 : 0xFF) << int(adapter);
    EXPECT_EQ(blue, vga ? 30 : 0xFF) << int(adapter);
  }
}

TEST(AdapterModel, ACgaShowsSnowForStoresOutsideTheRetraceOnly) {
  test::ModelledPc pc({3, 0x07, Adapter::kCga});
  pc::StoreCell(0, 'A', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 1);
  for (int i = 0; i < 10; ++i) pc::StoreCellInRetrace(static_cast<std::uint16_t>(i), 'B', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 1);
  EXPECT_EQ(pc.CharAt(10, 1), 'B');
  // The status port's bit 0 comes and goes.
  bool seen[2] = {false, false};
  for (int i = 0; i < 16; ++i) seen[pc::InPort(0x3DA) & 1] = true;
  EXPECT_TRUE(seen[0] && seen[1]);

  test::ModelledPc vga;
  pc::StoreCell(0, 'A', 0x07);
  EXPECT_EQ(vga.machine.SnowyStores(), 0);
}

TEST(AdapterModel, OnACgaARetraceTimesOneStoreAndThePlainStoresAfterItAreSnow) {
  test::ModelledPc pc({3, 0x07, Adapter::kCga});
  pc::StoreCellInRetrace(0, 'A', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 0);
  // The retrace the wait found is over once one store has gone in it.
  pc::StoreCell(1, 'B', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 1);
  pc::StoreCell(2, 'C', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 2);
  pc::StoreCellInRetrace(3, 'D', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 2);
  pc::FillCells(4, 3, 'E', 0x07);
  EXPECT_EQ(pc.machine.SnowyStores(), 5);
}

TEST(AdapterModel, AVgaSetToModeSevenDisplaysTheMonochromeSegment) {
  test::ModelledPc pc;
  pc::SetVideoMode(7);
  EXPECT_EQ(pc::CrtcPortBase(), 0x3B4);
  pc::StoreCell(0, 'C', 0x07);
  pc::StoreCell(1, 'M', 0x07, pc::kMonoTextSegment);
  EXPECT_EQ(pc.RowText(1).substr(0, 2), " M");
}

TEST(AdapterModel, EachCardSetsOnlyTheModesItsBiosHas) {
  const struct {
    Adapter adapter;
    std::uint8_t mode;
    bool available;
  } cases[] = {
      {Adapter::kVga, 0x13, true}, {Adapter::kVga, 0x07, true},  {Adapter::kEga, 0x10, true},
      {Adapter::kEga, 0x07, false}, {Adapter::kEga, 0x13, false}, {Adapter::kCga, 0x06, true},
      {Adapter::kCga, 0x07, false}, {Adapter::kCga, 0x0D, false}, {Adapter::kMda, 0x07, true},
      {Adapter::kMda, 0x03, false}, {Adapter::kHercules, 0x07, true}, {Adapter::kHercules, 0x02, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model::ModeAvailable(c.adapter, c.mode), c.available) << int(c.adapter) << " " << int(c.mode);
  }
}

}  // namespace
