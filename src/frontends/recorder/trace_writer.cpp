#include "frontends/recorder/trace_writer.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace recorder {

void TraceWriter::Line(const char* format, ...) {
  const std::int64_t us = clock_.NowUs();
  char buffer[96];
  int used = std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%03" PRId64 " ", us / 1000, us % 1000);
  va_list arguments;
  va_start(arguments, format);
  const int rest = std::vsnprintf(buffer + used, sizeof buffer - static_cast<std::size_t>(used), format, arguments);
  va_end(arguments);
  // Every event fits the buffer; a line that did not would be cut, not overrun.
  if (rest > 0) used += rest;
  if (used >= static_cast<int>(sizeof buffer)) used = static_cast<int>(sizeof buffer) - 1;
  text_.append(buffer, static_cast<std::size_t>(used));
  text_ += '\n';
}

void TraceWriter::OnCellStored(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) {
  Line("cell %d %d %02x %02x", cellIndex % 80 + 1, cellIndex / 80 + 1, character, attribute);
}

void TraceWriter::OnCursorPlaced(std::uint8_t column0, std::uint8_t row0) {
  Line("cursor %d %d", column0 + 1, row0 + 1);
}

void TraceWriter::OnCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  Line("shape %02x %02x", startLine, endLine);
}

void TraceWriter::OnVideoMode(std::uint8_t mode) { Line("mode %02x", mode); }

void TraceWriter::OnDacWritten(std::uint8_t index, model::Rgb6 value) {
  Line("dac %d %d %d %d", index, value.red, value.green, value.blue);
}

void TraceWriter::OnKeyTest(bool waiting) { Line("key %d", waiting ? 1 : 0); }

void TraceWriter::OnProgramEnd(std::uint8_t exitCode, std::size_t keysWaiting) {
  Line("keys %zu", keysWaiting);
  Line("exit %d", exitCode);
}

}  // namespace recorder
