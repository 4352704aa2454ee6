#include "frontends/terminal/terminal_screen.h"

#include <string>

#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {

// What the terminal shows while it is too small for the PC's screen: itself
// cleared (a shrink leaves it reflowed and wrapped) and one line in the
// middle, as much of it as fits.
std::string TooSmallNotice(const TerminalSize& size) {
  namespace escape = text_render::escape;
  std::string line = "korvex-intro needs a terminal of " + std::to_string(kMinimumColumns) + "x" +
                     std::to_string(kMinimumRows) + "; this one is " + std::to_string(size.columns) + "x" +
                     std::to_string(size.rows);
  std::string out{std::string_view(escape::kSgrReset)};
  out += escape::kEraseScreen;
  if (size.columns < 1 || size.rows < 1) return out;
  if (line.size() > static_cast<std::size_t>(size.columns)) line.resize(static_cast<std::size_t>(size.columns));
  const int row = (size.rows + 1) / 2;
  const int column = (size.columns - static_cast<int>(line.size())) / 2 + 1;
  escape::AppendCursorTo(row, column, out);
  return out + line;
}

}  // namespace

TerminalScreen::TerminalScreen(const model::Machine& machine, TerminalSession& session, Painter& painter,
                               model::PacedClock& clock, BenchLog* log)
    : machine_(machine), session_(session), tty_(session.TheTty()), clock_(clock), log_(log), painter_(painter) {
  out_.reserve(65536);
  // The size may have changed since it was checked, before SIGWINCH was
  // caught.
  CheckSize();
}

void TerminalScreen::Send(WriteKind kind, std::int64_t startUs) {
  if (out_.empty()) return;
  const std::int64_t writeUs = Now();
  tty_.WriteAll(out_);
  const std::int64_t endUs = Now();
  clock_.ChargeOutput(endUs - startUs);
  if (log_ != nullptr) log_->Write(startUs, writeUs, endUs, out_.size(), kind);
  out_.clear();
}

void TerminalScreen::CheckSize() {
  TerminalSize size;
  const bool known = tty_.Size(size);
  const bool fits = known && size.columns >= kMinimumColumns && size.rows >= kMinimumRows;
  // Any new size may have moved or reflowed what the terminal shows.
  tooSmall_ = !fits;
  painter_.Resized(size, fits);
  repaint_ = true;
  dirty_ = true;
  // While it is too small the run goes on unseen; the notice is drawn again
  // at each new size, and the whole screen when it fits again.
  if (!fits && known) {
    const std::int64_t start = Now();
    out_ = TooSmallNotice(size);
    Send(WriteKind::kRepaint, start);
  }
}

void TerminalScreen::ServiceJobControl() {
  const bool changed = session_.ServiceJobControl([this] {
    out_.clear();
    painter_.Suspend(out_);
    Send(WriteKind::kLeave, Now());
  });
  if (changed) CheckSize();
}

void TerminalScreen::Update() {
  if (tooSmall_) return;
  const WriteKind kind = repaint_ ? WriteKind::kRepaint : dacChanged_ ? WriteKind::kLevel : WriteKind::kCells;
  const std::int64_t start = Now();
  if (!painter_.Paint(machine_, {dirty_, changedRows_, clock_.OwedUs()}, start, out_)) return;
  Send(kind, start);
  dirty_ = false;
  dacChanged_ = false;
  changedRows_ = 0;
  repaint_ = false;
}

void TerminalScreen::OnShow() {
  ServiceJobControl();
  Update();
}

void TerminalScreen::Idle() {
  ServiceJobControl();
  if (!repaint_) return;
  Update();
  if (tooSmall_) return;
  const std::int64_t start = Now();
  painter_.Leave(machine_, out_);
  Send(WriteKind::kLeave, start);
}

void TerminalScreen::OnProgramEnd(std::uint8_t, std::size_t) {
  ServiceJobControl();
  Update();
  const std::int64_t start = Now();
  if (tooSmall_) {
    out_ = text_render::escape::kSgrReset;
    out_ += text_render::escape::kShowCursor;
  } else {
    painter_.Leave(machine_, out_);
  }
  Send(WriteKind::kLeave, start);
  session_.HandedBack();
}

}  // namespace terminal
