#include "frontends/recorder/trace_writer.h"

#include "pc/hardware.h"

namespace recorder {

class TraceWriter::Line {
 public:
  Line(TraceWriter& writer, const char* event) : writer_(writer) {
    const std::int64_t us = writer.clock_.NowUs();
    Decimal(static_cast<std::uint64_t>(us / 1000));
    text_[used_++] = '.';
    const int fraction = static_cast<int>(us % 1000);
    text_[used_++] = static_cast<char>('0' + fraction / 100);
    text_[used_++] = static_cast<char>('0' + fraction / 10 % 10);
    text_[used_++] = static_cast<char>('0' + fraction % 10);
    text_[used_++] = ' ';
    while (*event != '\0') text_[used_++] = *event++;
  }
  ~Line() {
    text_[used_++] = '\n';
    writer_.sink_.Write(text_, used_);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  Line& Decimal(std::uint64_t value) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) text_[used_++] = digits[--count];
    return *this;
  }
  Line& Hex(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    text_[used_++] = kDigits[value >> 4];
    text_[used_++] = kDigits[value & 0x0F];
    return *this;
  }
  Line& Space() {
    text_[used_++] = ' ';
    return *this;
  }

 private:
  TraceWriter& writer_;
  char text_[96];  // the longest line, "dac" at the latest time, is under 50
  std::size_t used_ = 0;
};

void TraceWriter::OnCellStored(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) {
  Line(*this, "cell ")
      .Decimal(cellIndex % pc::kColumns + 1)
      .Space()
      .Decimal(cellIndex / pc::kColumns + 1)
      .Space()
      .Hex(character)
      .Space()
      .Hex(attribute);
}

void TraceWriter::OnCursorPlaced(std::uint8_t column0, std::uint8_t row0) {
  Line(*this, "cursor ").Decimal(column0 + 1u).Space().Decimal(row0 + 1u);
}

void TraceWriter::OnCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  Line(*this, "shape ").Hex(startLine).Space().Hex(endLine);
}

void TraceWriter::OnVideoMode(std::uint8_t mode) { Line(*this, "mode ").Hex(mode); }

void TraceWriter::OnDacWritten(std::uint8_t index, model::Rgb6 value) {
  Line(*this, "dac ").Decimal(index).Space().Decimal(value.red).Space().Decimal(value.green).Space().Decimal(
      value.blue);
}

void TraceWriter::OnKeyTest(bool waiting) { Line(*this, "key ").Decimal(waiting ? 1 : 0); }

void TraceWriter::OnProgramEnd(std::uint8_t exitCode, std::size_t keysWaiting) {
  Line(*this, "keys ").Decimal(keysWaiting);
  Line(*this, "exit ").Decimal(exitCode);
}

}  // namespace recorder
