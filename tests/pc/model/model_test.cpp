#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "pc/model/keyboard.h"
#include "pc/model/keystroke_requests.h"
#include "pc/model/machine.h"
#include "pc/model/vga_dac.h"
#include "pc/model/virtual_clock.h"

namespace {

using model::Rgb6;
using model::VgaDac;

// Entries 0-63 against their documented values are DocumentedTables' to
// check; the rest start black.
TEST(VgaDac, StartsBlackBeyondTheTextModePalette) {
  const VgaDac dac;
  for (int i = 64; i < 256; ++i) EXPECT_EQ(dac.Entry(i), Rgb6{}) << i;
}

TEST(VgaDac, PortsTakeThreeComponentsAndAdvanceTheIndex) {
  VgaDac dac;
  dac.SetWriteIndex(255);
  EXPECT_EQ(dac.WriteData(1), -1);
  EXPECT_EQ(dac.WriteData(2), -1);
  EXPECT_EQ(dac.WriteData(0xFF), 255);  // six bits kept
  EXPECT_EQ(dac.Entry(255), (Rgb6{1, 2, 63}));
  dac.WriteData(7);  // the index wrapped to 0
  dac.WriteData(8);
  EXPECT_EQ(dac.WriteData(9), 0);
  EXPECT_EQ(dac.Entry(0), (Rgb6{7, 8, 9}));

  dac.SetReadIndex(255);
  EXPECT_EQ(dac.ReadData(), 1);
  EXPECT_EQ(dac.ReadData(), 2);
  EXPECT_EQ(dac.ReadData(), 63);
  EXPECT_EQ(dac.ReadData(), 7);  // entry 0 next

  dac.SetWriteIndex(3);
  dac.WriteData(5);
  dac.SetWriteIndex(4);  // a new index starts a new entry
  dac.WriteData(1);
  dac.WriteData(1);
  dac.WriteData(1);
  EXPECT_EQ(dac.Entry(3), model::TextModePaletteEntry(3));
  EXPECT_EQ(dac.Entry(4), (Rgb6{1, 1, 1}));
}

TEST(BufferedKeyboard, KeepsFifteenKeystrokesInOrder) {
  model::BufferedKeyboard keyboard;
  for (std::uint16_t key = 1; key <= 16; ++key) EXPECT_EQ(keyboard.Press(key), key <= 15);
  ASSERT_EQ(keyboard.Count(), 15u);
  for (std::uint16_t key = 1; key <= 15; ++key) {
    EXPECT_EQ(keyboard.Keys().front(), key);
    keyboard.TakeOne();
  }
  EXPECT_FALSE(keyboard.Waiting());
}

int gBreaks = 0;
void CountBreak() { ++gBreaks; }
void NoCtrlC() {}
model::Machine* gSignalled = nullptr;
void OnSignal(int) { gSignalled->RequestCtrlBreak(); }

struct RequestedPc {
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine{clock, keyboard};
  model::CurrentMachineScope scope{machine};
};

TEST(Machine, RequestsFromOutsideAreTakenInAtTheProgramsNextServiceCall) {
  RequestedPc pc;
  gBreaks = 0;
  pc::InstallBreakHandlers(CountBreak, NoCtrlC);
  std::thread([&pc] { pc.machine.RequestKeystroke(0x1E61); }).join();
  EXPECT_EQ(pc.keyboard.Count(), 0u) << "taken in only by a service call";
  EXPECT_TRUE(pc::KeystrokeWaiting());
  // A real signal: the handler only notes it. At the next service the BIOS
  // empties the buffer, stores the Ctrl-Break word and issues 0x1B, once.
  gSignalled = &pc.machine;
  std::signal(SIGUSR1, OnSignal);
  std::raise(SIGUSR1);
  std::signal(SIGUSR1, SIG_DFL);
  EXPECT_EQ(gBreaks, 0);
  EXPECT_EQ(pc.keyboard.Keys(), std::deque<std::uint16_t>{0x1E61});
  pc::WaitMs(1);
  EXPECT_EQ(gBreaks, 1);
  EXPECT_EQ(pc.keyboard.Keys(), std::deque<std::uint16_t>{0x0000});
  pc::WaitMs(1);
  EXPECT_EQ(gBreaks, 1);
}

TEST(Machine, EveryKeystrokeRequestedBeforeAServiceCallReachesTheBufferAtThatCall) {
  RequestedPc pc;
  // Two keys typed in one frame of a window's events, one service call later.
  EXPECT_TRUE(pc.machine.RequestKeystroke(0x1E61));
  EXPECT_TRUE(pc.machine.RequestKeystroke(0x3062));
  EXPECT_TRUE(pc::KeystrokeWaiting());
  EXPECT_EQ(pc.keyboard.Keys(), (std::deque<std::uint16_t>{0x1E61, 0x3062}));
}

TEST(Machine, ACtrlBreakBeforeTheProgramHasItsHandlerReachesTheBiosHandlerOnly) {
  RequestedPc pc;
  gBreaks = 0;
  pc.keyboard.Press(0x1E61);
  pc.machine.RequestCtrlBreak();
  pc::CalibrateWait();
  pc::InstallBreakHandlers(CountBreak, NoCtrlC);
  pc::WaitMs(1);
  EXPECT_EQ(gBreaks, 0) << "the break went to the vector found at start";
  EXPECT_EQ(pc.keyboard.Keys(), std::deque<std::uint16_t>{0x0000}) << "and left its word in the buffer";
}

TEST(KeystrokeRequests, KeepOrderAndLoseWhatComesBeyondTheirRoom) {
  model::KeystrokeRequests requests;
  std::vector<std::thread> threads;
  std::atomic<int> lost{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&requests, &lost, t] {
      for (int k = 0; k < 5; ++k) {
        if (!requests.Push(static_cast<std::uint16_t>(t * 16 + k))) ++lost;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(lost, 20 - static_cast<int>(model::KeystrokeRequests::kCapacity));
  std::vector<int> lastOfThread(4, -1);
  int taken = 0;
  while (const std::optional<std::uint16_t> key = requests.Take()) {
    const int thread = *key / 16;
    EXPECT_GT(*key % 16, lastOfThread[thread]) << "each thread's keys in the order pushed";
    lastOfThread[thread] = *key % 16;
    ++taken;
  }
  EXPECT_EQ(taken, static_cast<int>(model::KeystrokeRequests::kCapacity));
  EXPECT_TRUE(requests.Push(7));
  EXPECT_EQ(requests.Take(), std::optional<std::uint16_t>{7});
}

}  // namespace
