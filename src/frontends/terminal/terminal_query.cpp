#include "frontends/terminal/terminal_query.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/terminal/key_waits.h"
#include "frontends/terminal/signals.h"
#include "host/terminal_graphics/kitty_graphics.h"
#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {

namespace escape = text_render::escape;

// An Escape that nothing followed for this long was typed alone; an answer
// that stops this long before its end never ends. A terminal writes each
// answer at once, and a link splits it by milliseconds.
constexpr std::int64_t kLoneEscapeMs = 500;
constexpr std::int64_t kAnswerGapMs = 1000;

// Reads what is there without waiting; false when nothing was.
bool ReadWaiting(int fd, std::string& bytes) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  char buffer[256];
  bool any = false;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    any = true;
  }
  ::fcntl(fd, F_SETFL, flags);
  return any;
}

}  // namespace

std::size_t PutBackTyped(int fd, std::string_view bytes) {
  std::size_t put = 0;
  while (put < bytes.size() && ::ioctl(fd, TIOCSTI, &bytes[put]) == 0) ++put;
  return put;
}

void LateAnswers::Read(std::string_view bytes, std::int64_t nowMs) {
  if (!bytes.empty()) {
    reader_.Feed(bytes, keys_);
    lastByteMs_ = nowMs;
  } else {
    if (nowMs - lastByteMs_ >= kLoneEscapeMs) reader_.GiveUpHeld(keys_);
    if (nowMs - lastByteMs_ >= kAnswerGapMs) reader_.Abandon();
  }
  if (reader_.DeviceAttributes()) {
    // The last answer is in: what the reader still holds is keys.
    reader_.GiveUpHeld(keys_);
    active_ = false;
  }
}

void LateAnswers::Drain(int fd) {
  if (!active_) return;
  std::string bytes;
  ReadWaiting(fd, bytes);
  Read(bytes, MonotonicMs());
}

void LateAnswers::GiveBack(int fd) {
  if (active_) {
    // Whatever answers are still to come go to the shell: nothing is left
    // to read them.
    std::string bytes;
    ReadWaiting(fd, bytes);
    reader_.Feed(bytes, keys_);
    reader_.GiveUpHeld(keys_);
    active_ = false;
  }
  if (keys_.empty()) return;
  ReadWaiting(fd, keys_);
  PutBackTyped(fd, keys_);
  keys_.clear();
}

TerminalAnswers QueryTerminal(Tty& tty, const QueryPlan& plan, LateAnswers& late, int waitMs) {
  TerminalAnswers answers;
  if (!plan.ask) return answers;
  answers.asked = true;
  answers.waitMs = waitMs;
  // From the first byte sent: a signal that ends the program puts the
  // settings back.
  InstallQuerySignalHandlers(tty.Fd(), tty.Found());
  if (!tty.EnterRunMode()) {
    RemoveQuerySignalHandlers();
    return answers;
  }
  std::string request;
  if (plan.askSize) request += escape::kRequestTextAreaSizePx;
  if (plan.askKitty) terminal_graphics::AppendKittyProbe(request);
  request += escape::kRequestDeviceAttributes;
  late.active_ = true;
  if (tty.WriteAll(request)) {
    late.lastByteMs_ = MonotonicMs();
    const std::int64_t endMs = late.lastByteMs_ + waitMs;
    while (late.active_) {
      const std::int64_t leftMs = endMs - MonotonicMs();
      if (leftMs <= 0) break;
      pollfd ready{tty.Fd(), POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(leftMs));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
      std::string bytes;
      if (!ReadWaiting(tty.Fd(), bytes)) break;
      late.Read(bytes, MonotonicMs());
    }
  } else {
    late.active_ = false;
  }
  const AnswerReader& reader = late.reader_;
  if (!late.active_) {
    // Keys typed before or during the exchange go back into the
    // terminal's input, in order, for the run and the shell; those the
    // kernel refuses stay keys of the run.
    late.reader_.GiveUpHeld(late.keys_);
    late.keys_.erase(0, PutBackTyped(tty.Fd(), late.keys_));
  }
  tty.Restore();
  RemoveQuerySignalHandlers();
  answers.deviceAttributes = reader.DeviceAttributes();
  answers.kittyImages = reader.KittyImages();
  answers.kittyEdits = reader.KittyEdits();
  answers.textAreaWidthPx = reader.TextAreaWidthPx();
  answers.textAreaHeightPx = reader.TextAreaHeightPx();
  answers.garbage = reader.Garbage();
  return answers;
}

}  // namespace terminal
