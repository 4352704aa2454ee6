// Writes every event of a run, one per line: TIME EVENT ARGS, with TIME in
// virtual milliseconds since program start to three decimals.
#pragma once

#include <string>

#include "pc/model/clock.h"
#include "pc/model/machine_observer.h"

namespace recorder {

class TraceWriter final : public model::MachineObserver {
 public:
  explicit TraceWriter(const model::Clock& clock) : clock_(clock) {}

  void OnCellStored(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) override;
  void OnCursorPlaced(std::uint8_t column0, std::uint8_t row0) override;
  void OnCursorShape(std::uint8_t startLine, std::uint8_t endLine) override;
  void OnVideoMode(std::uint8_t mode) override;
  void OnDacWritten(std::uint8_t index, model::Rgb6 value) override;
  void OnKeyTest(bool waiting) override;
  void OnProgramEnd(std::uint8_t exitCode, std::size_t keysWaiting) override;

  const std::string& Text() const { return text_; }

 private:
  void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

  const model::Clock& clock_;
  std::string text_;
};

}  // namespace recorder
