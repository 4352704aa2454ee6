// An asciicast v2 recording of what the terminal frontend would write during
// a run, each output timed by the modelled clock. Without a wall-clock
// timestamp in the header, the same run gives the same file byte for byte.
// Events go to the sink as the run makes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/output/output_file.h"
#include "host/text_render/screen_renderer.h"
#include "pc/model/clock.h"
#include "pc/model/machine.h"
#include "pc/model/machine_observer.h"

namespace recorder {

class CastWriter final : public model::MachineObserver {
 public:
  // `unixTime`: the header's "timestamp", when one is wanted.
  CastWriter(const model::Machine& machine, const model::Clock& clock, std::optional<std::int64_t> unixTime,
             output::ByteSink& sink);

  void OnShow() override;
  void OnProgramEnd(std::uint8_t exitCode, std::size_t keysWaiting) override;

 private:
  void Emit(const std::string& bytes);
  void Flush();

  const model::Machine& machine_;
  const model::Clock& clock_;
  text_render::ScreenRenderer renderer_;
  output::ByteSink& sink_;
  std::string line_;
  std::string bytes_;
  std::string event_;  // output not yet written, all at eventUs_
  std::int64_t eventUs_ = -1;
};

// A JSON string literal holding the bytes (valid UTF-8) as text.
void AppendJsonString(const std::string& bytes, std::string& out);

}  // namespace recorder
