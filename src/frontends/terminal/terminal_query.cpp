#include "frontends/terminal/terminal_query.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "frontends/terminal/pixel_choice.h"
#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {

namespace escape = text_render::escape;

std::int64_t NowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

// The answer to DA1 is complete: CSI ? ... c.
bool DeviceAttributesComplete(std::string_view read) { return DeviceAttributeList(read).has_value(); }

// `read` without the answers in it: the keys typed meanwhile.
std::string TypedBytes(std::string read) {
  struct Answer {
    std::string_view start;
    char final;
  };
  for (const Answer answer : {Answer{escape::kDecPrivateCsi, 'c'}, Answer{escape::kTextAreaSizeAnswer, 't'}}) {
    const std::size_t at = read.find(answer.start);
    if (at == std::string::npos) continue;
    const std::size_t end = read.find(answer.final, at);
    if (end != std::string::npos) read.erase(at, end - at + 1);
  }
  return read;
}

}  // namespace

bool ParseTextAreaSize(std::string_view answers, int& widthPx, int& heightPx) {
  const std::string_view prefix = escape::kTextAreaSizeAnswer;
  const std::size_t start = answers.find(prefix);
  if (start == std::string_view::npos) return false;
  const std::size_t end = answers.find('t', start);
  if (end == std::string_view::npos) return false;
  const std::string_view body = answers.substr(start + prefix.size(), end - start - prefix.size());
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return false;
  const std::optional<int> height = ParseBoundedNumber(body.substr(0, semicolon), 1'000'000);
  const std::optional<int> width = ParseBoundedNumber(body.substr(semicolon + 1), 1'000'000);
  if (!height || !width || *height <= 0 || *width <= 0) return false;
  widthPx = *width;
  heightPx = *height;
  return true;
}

TerminalAnswers QueryTerminal(Tty& tty, bool askSize, int timeoutMs) {
  TerminalAnswers answers;
  if (!tty.EnterRunMode()) return answers;
  std::string request;
  if (askSize) request += escape::kRequestTextAreaSizePx;
  request += escape::kRequestDeviceAttributes;
  std::string read;
  if (tty.WriteAll(request)) {
    const std::int64_t endMs = NowMs() + timeoutMs;
    while (!DeviceAttributesComplete(read)) {
      const std::int64_t leftMs = endMs - NowMs();
      if (leftMs <= 0) break;
      pollfd ready{tty.Fd(), POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(leftMs));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
      char bytes[256];
      const ssize_t got = ::read(tty.Fd(), bytes, sizeof bytes);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      read.append(bytes, static_cast<std::size_t>(got));
    }
  }
  // Keys typed before or during the exchange go back into the terminal's
  // input, in order, where the kernel lets a program do that (TIOCSTI; a
  // kernel with dev.tty.legacy_tiocsti=0 refuses it, and they are dropped).
  for (const char c : TypedBytes(read)) {
    if (::ioctl(tty.Fd(), TIOCSTI, &c) != 0) break;
  }
  tty.Restore();
  if (DeviceAttributesComplete(read)) {
    const std::size_t start = read.find(escape::kDecPrivateCsi);
    answers.deviceAttributes = read.substr(start, read.find('c', start) - start + 1);
  }
  if (askSize) ParseTextAreaSize(read, answers.textAreaWidthPx, answers.textAreaHeightPx);
  return answers;
}

}  // namespace terminal
