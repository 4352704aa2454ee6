#include <gtest/gtest.h>

#include <vector>

#include "program/console/console.h"
#include "program/intro/intro.h"
#include "program/screens/screens.h"
#include "support/modelled_pc.h"

namespace {

TEST(ScreenTransition, BringsUpTheTargetAndLeavesPaletteKeysAndAttribute) {
  test::ModelledPc pc;
  ConsoleStartup();
  HideCursor();
  SetTextColour(4);
  PlaceCursor(40, 20);
  WriteChar('x');
  pc.keyboard.Press(1);
  const model::VgaDac before = pc.machine.Dac();
  const std::int64_t start = pc.clock.NowUs();

  ScreenTransition(CreditsScreen);

  EXPECT_EQ(pc.clock.NowUs() - start, 512 * 1000);
  EXPECT_EQ(pc.machine.Dac().Entries(), before.Entries());
  EXPECT_EQ(pc.CursorColumn(), 1);
  EXPECT_EQ(pc.CursorRow(), 1);
  EXPECT_TRUE(pc.machine.Shape().Hidden());
  EXPECT_EQ(CurrentAttribute, 0x04);
  EXPECT_EQ(pc.keyboard.Count(), 1u);
  EXPECT_EQ(pc.CharAt(40, 20), ' ');  // the old screen is gone
  EXPECT_EQ(pc.AttrAt(40, 20), 0x07);
}

TEST(ScreenTransition, FlashShowsColour15AsThePaletteHasIt) {
  test::ModelledPc pc;
  ConsoleStartup();
  pc.SetDacEntry(0x3F, model::Rgb6{63, 0, 0});  // colour 15 made red

  struct FlashWatch final : model::MachineObserver {
    explicit FlashWatch(model::Machine& m) : machine(m) {}
    void OnDacWritten(std::uint8_t index, model::Rgb6 value) override {
      if (index == 0x3F && first) {
        firstLevel = value;
        first = false;
      }
    }
    model::Machine& machine;
    bool first = true;
    model::Rgb6 firstLevel;
  } watch(pc.machine);
  pc.machine.AddObserver(&watch);

  ScreenTransition(LogoScreen);
  EXPECT_EQ(watch.firstLevel, (model::Rgb6{63, 0, 0}));  // level 63: the palette as found
  EXPECT_EQ(pc.machine.Dac().Entry(0x3F), (model::Rgb6{63, 0, 0}));
}

TEST(ScreenTransition, FlashesAtFullBrightnessAndDrawsTheTargetUnseen) {
  test::ModelledPc pc;
  ConsoleStartup();

  struct Store {
    std::uint8_t character, attribute;
    bool paletteBlack;
  };
  struct StoreWatch final : model::MachineObserver {
    explicit StoreWatch(model::Machine& m) : machine(m) {}
    void OnCellStored(std::uint16_t, std::uint8_t character, std::uint8_t attribute) override {
      bool black = true;
      for (int i = 0; i < 64; ++i) black = black && machine.Dac().Entry(i) == model::Rgb6{};
      stores.push_back({character, attribute, black});
    }
    model::Machine& machine;
    std::vector<Store> stores;
  } watch(pc.machine);
  pc.machine.AddObserver(&watch);

  ScreenTransition(LogoScreen);
  ASSERT_GT(watch.stores.size(), 4000u);
  for (std::size_t i = 0; i < watch.stores.size(); ++i) {
    const Store& store = watch.stores[i];
    if (i < 2000) {
      ASSERT_EQ(store.character, 0xDB) << i;
      ASSERT_EQ(store.attribute, 0x0F) << i;
      ASSERT_FALSE(store.paletteBlack) << i;
    } else {
      ASSERT_TRUE(store.paletteBlack) << "store " << i << " was visible";  // the clear and the logo
    }
  }
}

}  // namespace
