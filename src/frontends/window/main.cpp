// korvex-window: the intro on the host's clock in a window, drawn as the
// VGA drew it, frame by frame at the card's 70 Hz.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "pc/model/paced_clock.h"
#include "vga/rasteriser.h"
#include "frontends/window/options.h"
#include "frontends/window/sdl_display.h"
#include "frontends/window/shared_pc.h"
#include "intro/intro.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/real_clock.h"

namespace {

constexpr int kCannotRun = 1;
constexpr int kClosedWhileRunning = 128 + 1;  // as a hang-up ends korvex-intro

void RunIntro() { IntroMain(); }

struct WindowInput final : window::InputSink {
  model::Machine& machine;
  bool introEnded = false;
  bool closed = false;
  bool keyAfterEnd = false;
  explicit WindowInput(model::Machine& m) : machine(m) {}
  void OnKeystroke(std::uint16_t key) override {
    if (introEnded) {
      keyAfterEnd = true;
    } else {
      machine.RequestKeystroke(key);
    }
  }
  void OnCtrlBreak() override {
    if (introEnded) {
      keyAfterEnd = true;
    } else {
      machine.RequestCtrlBreak();
    }
  }
  void OnClose() override { closed = true; }
};

}  // namespace

int main(int argc, char** argv) {
  window::Options options;
  const cli::CommandLine commandLine = window::DeclareCommandLine(options);
  if (const std::optional<int> exit = commandLine.Conclude(commandLine.Parse(argc, argv), window::HelpText())) {
    return *exit;
  }
  std::string error;
  std::unique_ptr<window::SdlDisplay> display = window::SdlDisplay::Open({options.scale, options.aspect}, error);
  if (display == nullptr) {
    std::fprintf(stderr, "korvex-window: %s\n", error.c_str());
    return kCannotRun;
  }

  model::RealClock realClock;  // program start: frame 0
  model::PacedClock clock(realClock, nullptr);  // korvex-intro's waits
  model::BufferedKeyboard keyboard;  // the intro's thread alone touches it
  model::Machine machine(clock, keyboard);
  window::SharedScreen screen(machine);
  machine.AddObserver(&screen);

  std::atomic<bool> ended{false};
  int exitCode = 0;
  std::thread intro([&] {
    exitCode = machine.Run(RunIntro);
    ended = true;
  });

  WindowInput input(machine);
  vga::Frame frame;
  vga::ScreenState shown;
  std::int64_t shownFrame = -1;
  bool drawnOnce = false;
  for (;;) {
    const std::int64_t frameNumber = vga::FrameNumberAtUs(realClock.NowUs());
    if (frameNumber != shownFrame) {
      // A new frame redraws only when something on it can differ.
      const vga::ScreenState state = screen.State();
      if (!drawnOnce || !vga::SamePicture(state, frameNumber, shown, shownFrame)) {
        vga::Rasterise(state, frameNumber, frame);
        display->Show(frame);
        shown = state;
        drawnOnce = true;
      }
      shownFrame = frameNumber;
    }
    if (ended && !input.introEnded) {
      input.introEnded = true;
      if (options.exitAtEnd) break;
    }
    const std::int64_t untilNextUs = vga::FrameStartUs(shownFrame + 1) - realClock.NowUs();
    display->Pump(static_cast<int>((untilNextUs + 999) / 1000), input);
    if (input.closed && !ended) {
      display.reset();
      std::fflush(stdout);
      std::_Exit(kClosedWhileRunning);  // the intro's thread is mid-wait; nothing of it needs ending
    }
    if (input.closed || input.keyAfterEnd) break;
  }
  display.reset();
  intro.join();
  return exitCode;
}
