#include "frontends/web/page_play.h"

#include <emscripten.h>

#include <utility>

#include "program/intro/entry.h"

namespace web {

namespace {

EM_JS(void, korvex_page_run_began, (int adapter), {
  if (Module.korvexRunBegan) Module.korvexRunBegan(adapter);
});
EM_JS(void, korvex_page_run_ended, (int exitCode), {
  if (Module.korvexRunEnded) Module.korvexRunEnded(exitCode);
});

}  // namespace

model::Machine& PagePlay::NextPc() {
  pc_ = std::make_unique<Pc>(nextAdapter_);
  if (hidden_) pc_->clock.Pause();
  if (stopped_ || atOnce_) pc_->clock.StopWaiting();
  korvex_page_run_began(static_cast<int>(nextAdapter_));
  return pc_->machine;
}

int PagePlay::Play(int typedAhead, bool atOnce) {
  playing_ = true;
  stopped_ = false;
  atOnce_ = atOnce;
  options_ = next_;
  keyCame_ = false;
  model::Machine& first = NextPc();
  for (; typedAhead > 0; --typedAhead) Key();
  const int exitCode = play::Play(options_, IntroMain, first, *this);
  playing_ = false;
  return exitCode;
}

// The settings given during the run hold from its end: for the driver's
// question whether another run comes, its pause and the next run.
void PagePlay::RunEnded(const model::Machine& machine) {
  options_ = next_;
  korvex_page_run_ended(machine.ExitCode());
}

void PagePlay::Key() {
  if (!playing_) return;
  if (options_.loop) {
    keyCame_ = true;
  } else if (!pc_->machine.Ended()) {
    pc_->machine.RequestKeystroke(model::kEnterKeystroke);
  }
}

void PagePlay::CtrlBreak() {
  // Between loop play's runs the ended PC keeps it for the driver.
  if (playing_) pc_->machine.RequestCtrlBreak();
}

void PagePlay::Stop() {
  if (!playing_) return;
  stopped_ = true;
  keyCame_ = true;
  pc_->clock.StopWaiting();
  if (!pc_->machine.Ended()) pc_->machine.RequestStop();
}

void PagePlay::SetHidden(bool hidden) {
  hidden_ = hidden;
  if (!pc_) return;
  if (hidden) {
    pc_->clock.Pause();
  } else {
    pc_->clock.Resume();
  }
}

bool PagePlay::TakeKey() { return std::exchange(keyCame_, false); }

void PagePlay::Wait(std::int64_t ms) {
  if (!stopped_ && !atOnce_) WaitForPage(static_cast<double>(ms));
}

// The page's clock, which stands while the page is hidden.
std::int64_t PagePlay::NowMs() { return pc_->clock.ScheduleUs() / 1000; }

}  // namespace web
