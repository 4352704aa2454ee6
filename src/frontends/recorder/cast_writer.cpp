#include "frontends/recorder/cast_writer.h"

#include <cinttypes>
#include <cstdio>

#include "pc/hardware.h"

namespace recorder {

namespace {

constexpr int kUsPerSecond = 1000000;

}  // namespace

void AppendJsonString(const std::string& bytes, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  out += '"';
}

CastWriter::CastWriter(const model::Machine& machine, const model::Clock& clock,
                       std::optional<std::int64_t> unixTime, output::ByteSink& sink)
    : machine_(machine),
      clock_(clock),
      renderer_(text_render::RenderOptionsFor(text_render::ColourMode::kTrueColour)),
      sink_(sink) {
  std::string header = "{\"version\": 2, \"width\": " + std::to_string(pc::kColumns) +
                       ", \"height\": " + std::to_string(pc::kRows);
  if (unixTime) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ", \"timestamp\": %" PRId64, *unixTime);
    header += buffer;
  }
  header += "}\n";
  sink_.Write(header);
}

void CastWriter::Flush() {
  if (event_.empty()) return;
  char time[40];
  std::snprintf(time, sizeof time, "[%" PRId64 ".%06" PRId64 ", \"o\", ", eventUs_ / kUsPerSecond,
                eventUs_ % kUsPerSecond);
  line_ = time;
  AppendJsonString(event_, line_);
  line_ += "]\n";
  sink_.Write(line_);
  event_.clear();
}

// Outputs made at one moment of the modelled clock become one event.
void CastWriter::Emit(const std::string& bytes) {
  const std::int64_t now = clock_.NowUs();
  if (now != eventUs_) Flush();
  eventUs_ = now;
  event_ += bytes;
}

void CastWriter::OnShow() {
  bytes_.clear();
  renderer_.Render(text_render::FrameOf(machine_), bytes_);
  if (!bytes_.empty()) Emit(bytes_);
}

void CastWriter::OnProgramEnd(std::uint8_t, std::size_t) {
  bytes_.clear();
  const text_render::ScreenFrame frame = text_render::FrameOf(machine_);
  renderer_.Render(frame, bytes_);
  renderer_.Leave(frame, bytes_);
  Emit(bytes_);
  Flush();
}

}  // namespace recorder
