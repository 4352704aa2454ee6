// korvex-window: the intro on the host's clock in a window, drawn as the
// VGA (or the card of --adapter) drew it, frame by frame at the VGA's 70 Hz.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "host/vga/card.h"
#include "host/vga/rasteriser.h"
#include "frontends/window/controls.h"
#include "frontends/window/options.h"
#include "frontends/window/run_status.h"
#include "frontends/window/sdl_display.h"
#include "frontends/window/shown_picture.h"
#include "frontends/window/shared_pc.h"
#include "frontends/window/window_input.h"
#include "frontends/window/window_play.h"
#include "host/play/loop_play.h"
#include "program/intro/entry.h"
#include "pc/model/real_clock.h"

namespace {

constexpr int kCannotRun = 1;

// The process's one: a lost display ends the process from Xlib's callback,
// which reaches it only through a function without arguments.
window::RunStatus gStatus;
int CodeWhenDisplayLost() { return window::CodeWhenClosed(gStatus); }

// How a screensaver stops its module: at once, whatever the intro is doing.
// Nothing of the run needs ending; the X server frees what the connection
// held, and the window is the screensaver's.
void OnScreensaverStop(int) { ::_exit(0); }

// The window to draw in as a screensaver's module, or 0 with `error`.
unsigned long ScreensaverWindow(const window::Options& options, std::string& error) {
  if (options.windowId) return *options.windowId;
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (named == nullptr || named[0] == '\0') return window::kRootWindow;
  const std::optional<unsigned long> id = window::ParseWindowId(named);
  if (!id) error = "XSCREENSAVER_WINDOW is '" + cli::Escaped(named) + "', not an X window id";
  return id.value_or(0);
}

// The window (or the screensaver's), open; null after a line on standard
// error when there is none to draw in.
std::unique_ptr<window::SdlDisplay> OpenDisplay(const window::Options& options, const vga::Card& card) {
  std::string error;
  window::DisplayOptions displayOptions{options.scale,       options.aspect,        options.fullscreen,
                                        card.FrameWidthPx(), card.FrameHeightPx(), 0};
  if (options.Screensaver()) {
    displayOptions.foreignWindow = ScreensaverWindow(options, error);
    if (displayOptions.foreignWindow == 0) {
      std::fprintf(stderr, "korvex-window: %s\n", error.c_str());
      return nullptr;
    }
    struct sigaction stop {};
    stop.sa_handler = OnScreensaverStop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTERM, &stop, nullptr);
  }
  std::unique_ptr<window::SdlDisplay> display = window::SdlDisplay::Open(displayOptions, error);
  if (display == nullptr) {
    std::fprintf(stderr, "korvex-window: %s\n", error.c_str());
    return nullptr;
  }
  if (!display->Notice().empty()) std::fprintf(stderr, "korvex-window: %s\n", display->Notice().c_str());
  return display;
}

// Draws each of the card's frames that can differ from the last one shown
// and hands the input on, until the window may go: the intro has ended and
// `goAtEnd`, or a key came after its end, or the window was closed after it.
// Closed before then, or a screensaver's window, the process ends at once.
void ShowUntilDone(std::unique_ptr<window::SdlDisplay>& display, const vga::Card& card,
                   window::SharedScreen& screen, model::RealClock& frameClock, window::WindowInput& input,
                   const std::atomic<bool>& ended, bool goAtEnd) {
  window::ShownPicture picture(card);
  std::int64_t shownFrame = -1;
  for (;;) {
    const std::int64_t frameNumber = vga::FrameNumberAtUs(frameClock.NowUs());
    if (frameNumber != shownFrame) {
      if (const vga::Frame* frame = picture.Next(screen.State(), frameNumber)) display->Show(*frame);
      shownFrame = frameNumber;
    }
    if (ended && !input.introEnded) {
      input.introEnded = true;
      if (goAtEnd) return;
    }
    const std::int64_t untilNextUs = vga::FrameStartUs(shownFrame + 1) - frameClock.NowUs();
    display->Pump(static_cast<int>((untilNextUs + 999) / 1000), input);
    if (input.closed && (gStatus.screensaver || !ended)) {
      // Mid-run, or while the credits stand between two runs, the intro's
      // thread is mid-wait: nothing of it needs ending.
      display.reset();
      std::fflush(stdout);
      std::_Exit(window::CodeWhenClosed(gStatus));
    }
    if (input.closed || input.keyAfterEnd) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  window::Options options;
  const cli::CommandLine commandLine = window::DeclareCommandLine(options);
  if (const std::optional<int> exit = commandLine.Conclude(commandLine.Parse(argc, argv), window::HelpText(commandLine))) {
    return *exit;
  }
  const vga::Card& card = vga::CardFor(options.adapter);
  window::SetCodeWhenDisplayLost(CodeWhenDisplayLost);
  gStatus.screensaver = options.Screensaver();
  std::unique_ptr<window::SdlDisplay> display = OpenDisplay(options, card);
  if (display == nullptr) return kCannotRun;
  const cli::PlayOptions& play = options.play;

  model::RealClock frameClock;  // the VGA's frames count from program start
  auto pc = std::make_unique<window::Pc>(options.adapter);
  window::SharedScreen screen(pc->machine);
  window::Controls controls(play.loop);
  std::atomic<bool> ended{false};
  std::thread intro([&] {
    window::WindowPlay frontend(pc, screen, controls, gStatus);
    gStatus.exitCode = play::Play(play, IntroMain, pc->machine, frontend);
    gStatus.running = false;
    ended = true;
  });

  window::WindowInput input(controls, gStatus.screensaver);
  // A stop in loop play ends the program with its run.
  ShowUntilDone(display, card, screen, frameClock, input, ended, options.exitAtEnd || play.loop);
  display.reset();
  intro.join();
  return gStatus.exitCode;
}
