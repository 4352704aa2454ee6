// Writes every event of a run, one per line: TIME EVENT ARGS, with TIME in
// virtual milliseconds since program start to three decimals. Lines go to
// the sink as they happen, so a run of any length takes no more memory.
#pragma once

#include <cstdint>

#include "host/output/output_file.h"
#include "pc/model/clock.h"
#include "pc/model/machine_observer.h"

namespace recorder {

class TraceWriter final : public model::MachineObserver {
 public:
  TraceWriter(const model::Clock& clock, output::ByteSink& sink) : clock_(clock), sink_(sink) {}

  void OnCellStored(std::uint16_t cellIndex, std::uint8_t character, std::uint8_t attribute) override;
  void OnCursorPlaced(std::uint8_t column0, std::uint8_t row0) override;
  void OnCursorShape(std::uint8_t startLine, std::uint8_t endLine) override;
  void OnVideoMode(std::uint8_t mode) override;
  void OnDacWritten(std::uint8_t index, model::Rgb6 value) override;
  void OnKeyTest(bool waiting) override;
  void OnProgramEnd(std::uint8_t exitCode, std::size_t keysWaiting) override;

 private:
  // A line is built in place: the run's tens of thousands of events make
  // printf's parsing the cost of the whole run.
  class Line;

  const model::Clock& clock_;
  output::ByteSink& sink_;
};

}  // namespace recorder
