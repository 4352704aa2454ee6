// korvex-window: the intro on the host's clock in a window, drawn as the
// VGA (or the card of --adapter) drew it, frame by frame at the VGA's 70 Hz.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "pc/model/paced_clock.h"
#include "host/vga/card.h"
#include "host/vga/rasteriser.h"
#include "frontends/window/options.h"
#include "frontends/window/sdl_display.h"
#include "frontends/window/shared_pc.h"
#include "host/play/loop_play.h"
#include "program/intro/entry.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/real_clock.h"

namespace {

constexpr int kCannotRun = 1;
constexpr int kClosedWhileRunning = 128 + 1;  // as a hang-up ends korvex-intro


// One run's PC, on a clock that starts with it, with the display card of
// --adapter in the mode its BIOS sets at power-on.
struct Pc {
  explicit Pc(model::Adapter adapter)
      : machine{clock, keyboard, {.videoMode = model::TraitsOf(adapter).powerOnMode, .adapter = adapter}} {}
  model::RealClock realClock;
  model::PacedClock clock{realClock, nullptr};  // korvex-intro's waits
  model::BufferedKeyboard keyboard;             // the intro's thread alone touches it
  model::Machine machine;
};

// What the window's thread hands the intro's: keystrokes and Ctrl-Break for
// the PC that runs now (or has run last), and in loop play the stop a key
// asks for.
class Controls {
 public:
  explicit Controls(bool loop) : loop_(loop) {}

  // The intro's thread, before each run.
  void Running(model::Machine* machine) {
    std::lock_guard lock(mutex_);
    machine_ = machine;
  }
  // The intro's thread, while the credits stand: at most `ms`, sooner when
  // a key or a Ctrl-Break came.
  void Wait(std::int64_t ms) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return news_; });
    news_ = false;
  }

  // The window's thread.
  void Keystroke(std::uint16_t key) {
    std::lock_guard lock(mutex_);
    if (loop_) {
      stop_ = true;
      // At once: the program need not show again before it stops.
      if (machine_ != nullptr) machine_->RequestStop();
    } else if (machine_ != nullptr) {
      machine_->RequestKeystroke(key);
    }
    news_ = true;
    changed_.notify_all();
  }
  // Between two runs it reaches the PC whose program has ended, where loop
  // play looks for it.
  void CtrlBreak() {
    std::lock_guard lock(mutex_);
    if (machine_ != nullptr) machine_->RequestCtrlBreak();
    news_ = true;
    changed_.notify_all();
  }
  // Whether a key asked loop play to stop since the last ask; asking takes
  // it in, so a key that came before the play began is dropped there.
  bool TakeStop() {
    std::lock_guard lock(mutex_);
    const bool stop = stop_;
    stop_ = false;
    return stop;
  }

 private:
  const bool loop_;
  std::mutex mutex_;
  std::condition_variable changed_;
  model::Machine* machine_ = nullptr;
  bool stop_ = false;
  bool news_ = false;
};

// The window's part in playing: the shared screen and the controls follow
// each PC; the intro's thread waits on the controls.
class WindowPlay final : public play::LoopFrontend {
 public:
  WindowPlay(std::unique_ptr<Pc>& pc, window::SharedScreen& screen, Controls& controls, std::atomic<bool>& running,
             std::atomic<int>& exitCode)
      : pc_(pc), screen_(screen), controls_(controls), running_(running), exitCode_(exitCode) {
    Watch(pc_->machine);
  }

  model::Machine& NextPc() override {
    // The window shows this PC's screen until the next one's first show.
    auto next = std::make_unique<Pc>(pc_->machine.TheAdapter());
    Watch(next->machine);
    pc_ = std::move(next);
    running_ = true;
    return pc_->machine;
  }
  void RunEnded(const model::Machine& machine) override {
    exitCode_ = machine.ExitCode();
    running_ = false;
  }
  bool TakeKey() override { return controls_.TakeStop(); }
  void Wait(std::int64_t ms) override { controls_.Wait(ms); }
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

 private:
  void Watch(model::Machine& machine) {
    screen_.Follow(machine);
    machine.AddObserver(&screen_);
    controls_.Running(&machine);
  }

  std::unique_ptr<Pc>& pc_;
  window::SharedScreen& screen_;
  Controls& controls_;
  std::atomic<bool>& running_;
  std::atomic<int>& exitCode_;
};

struct WindowInput final : window::InputSink {
  Controls& controls;
  const bool keysIgnored;  // a screensaver's module: the keys are the screensaver's
  bool introEnded = false;
  bool closed = false;
  bool keyAfterEnd = false;
  WindowInput(Controls& c, bool ignoreKeys) : controls(c), keysIgnored(ignoreKeys) {}
  void OnKeystroke(std::uint16_t key) override {
    if (keysIgnored) return;
    if (introEnded) {
      keyAfterEnd = true;
    } else {
      controls.Keystroke(key);
    }
  }
  void OnCtrlBreak() override {
    if (keysIgnored) return;
    if (introEnded) {
      keyAfterEnd = true;
    } else {
      controls.CtrlBreak();
    }
  }
  void OnClose() override { closed = true; }
};

}  // namespace

namespace {
// Whether a program runs now and the last run's code, for the moment the
// display goes: as the close button, 129 during a run, else that code.
std::atomic<bool> gRunning{true};
std::atomic<int> gExitCode{0};
bool gScreensaver = false;
// A screensaver's window goes when the screensaver is done with it: that
// ends the module as well as its SIGTERM does.
int CodeWhenClosed() { return gScreensaver ? 0 : gRunning ? kClosedWhileRunning : gExitCode.load(); }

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
}  // namespace

int main(int argc, char** argv) {
  window::Options options;
  const cli::CommandLine commandLine = window::DeclareCommandLine(options);
  if (const std::optional<int> exit = commandLine.Conclude(commandLine.Parse(argc, argv), window::HelpText())) {
    return *exit;
  }
  const vga::Card& card = vga::CardFor(options.adapter);
  std::string error;
  window::SetCodeWhenDisplayLost(CodeWhenClosed);
  window::DisplayOptions displayOptions{options.scale,       options.aspect,        options.fullscreen,
                                        card.FrameWidthPx(), card.FrameHeightPx(), 0};
  gScreensaver = options.Screensaver();
  if (gScreensaver) {
    displayOptions.foreignWindow = ScreensaverWindow(options, error);
    if (displayOptions.foreignWindow == 0) {
      std::fprintf(stderr, "korvex-window: %s\n", error.c_str());
      return kCannotRun;
    }
    struct sigaction stop {};
    stop.sa_handler = OnScreensaverStop;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTERM, &stop, nullptr);
  }
  std::unique_ptr<window::SdlDisplay> display = window::SdlDisplay::Open(displayOptions, error);
  if (display == nullptr) {
    std::fprintf(stderr, "korvex-window: %s\n", error.c_str());
    return kCannotRun;
  }
  if (!display->Notice().empty()) std::fprintf(stderr, "korvex-window: %s\n", display->Notice().c_str());
  const cli::PlayOptions& play = options.play;

  model::RealClock frameClock;  // the VGA's frames count from program start
  auto pc = std::make_unique<Pc>(options.adapter);
  window::SharedScreen screen(pc->machine);
  Controls controls(play.loop);

  std::atomic<bool> ended{false};
  std::atomic<bool>& running = gRunning;  // a program is running now (the close button's code)
  std::atomic<int>& exitCode = gExitCode;
  std::thread intro([&] {
    WindowPlay frontend(pc, screen, controls, running, exitCode);
    exitCode = play::Play(play, IntroMain, pc->machine, frontend);
    running = false;
    ended = true;
  });

  WindowInput input(controls, gScreensaver);
  vga::Frame frame;
  vga::ScreenState shown;
  std::int64_t shownFrame = -1;
  bool drawnOnce = false;
  for (;;) {
    const std::int64_t frameNumber = vga::FrameNumberAtUs(frameClock.NowUs());
    if (frameNumber != shownFrame) {
      // A new frame redraws only when something on it can differ.
      const vga::ScreenState state = screen.State();
      if (!drawnOnce || !vga::SamePicture(state, frameNumber, shown, shownFrame)) {
        vga::Rasterise(card, state, frameNumber, frame);
        display->Show(frame);
        shown = state;
        drawnOnce = true;
      }
      shownFrame = frameNumber;
    }
    if (ended && !input.introEnded) {
      input.introEnded = true;
      // A stop in loop play ends the program with its run.
      if (options.exitAtEnd || play.loop) break;
    }
    const std::int64_t untilNextUs = vga::FrameStartUs(shownFrame + 1) - frameClock.NowUs();
    display->Pump(static_cast<int>((untilNextUs + 999) / 1000), input);
    if (input.closed && gScreensaver) {
      display.reset();
      std::_Exit(0);  // the screensaver took its window away
    }
    if (input.closed && running) {
      display.reset();
      std::fflush(stdout);
      std::_Exit(kClosedWhileRunning);  // the intro's thread is mid-wait; nothing of it needs ending
    }
    if (input.closed && !ended) {
      // Closed while the credits stand between two runs: the last run's code.
      display.reset();
      std::fflush(stdout);
      std::_Exit(exitCode);
    }
    if (input.closed || input.keyAfterEnd) break;
  }
  display.reset();
  intro.join();
  return exitCode;
}
