#include "frontends/recorder/record_run.h"

#include <ctime>
#include <optional>
#include <utility>

#include "frontends/recorder/cast_writer.h"
#include "frontends/recorder/trace_writer.h"
#include "program/intro/entry.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"

namespace recorder {

namespace {

constexpr std::int64_t kWriteCheckUs = 10'000;

// The program's entry for --screen NAME: one drawing alone.
using ProgramEntry = void (*)();
ProgramEntry PreviewEntry(const std::string& screenName) {
  if (screenName == "flash") return FlashScreenMain;
  if (screenName == "logo") return LogoScreenMain;
  return CreditsScreenMain;
}

class StringSink final : public output::ByteSink {
 public:
  explicit StringSink(std::string& text) : text_(text) {}
  void Write(const char* data, std::size_t size) override { text_.append(data, size); }

 private:
  std::string& text_;
};

}  // namespace

RunEnd RecordRun(const Options& options, RunOutputs& outputs) {
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  const model::StartState start{options.startMode.value_or(model::TraitsOf(options.adapter).powerOnMode),
                                options.startAttribute, options.adapter};
  model::Machine machine(clock, keyboard, start);

  std::optional<TraceWriter> trace;
  if (outputs.trace != nullptr) {
    trace.emplace(clock, *outputs.trace);
    machine.AddObserver(&*trace);
  }
  std::optional<CastWriter> cast;
  if (outputs.cast != nullptr) {
    cast.emplace(machine, clock,
                 options.castTimestamp ? std::optional<std::int64_t>(std::time(nullptr)) : std::nullopt,
                 *outputs.cast);
    machine.AddObserver(&*cast);
  }

  machine.EndAfterPasses(options.passes);
  if (options.keyAtUs.empty() && options.passes == 0) keyboard.Press(model::kEnterKeystroke);
  for (std::int64_t atUs : options.keyAtUs) {
    if (atUs <= 0) {
      keyboard.Press(model::kEnterKeystroke);
    } else {
      clock.Schedule(atUs, [&machine] { machine.RequestKeystroke(model::kEnterKeystroke); });
    }
  }
  if (options.breakAtUs) clock.Schedule(*options.breakAtUs, [&machine] { machine.RequestCtrlBreak(); });
  for (RunWatcher* watcher : outputs.watchers) watcher->Started(machine, clock);
  if (outputs.writeFailed) {
    clock.Watch(kWriteCheckUs, [&outputs, &machine](std::int64_t passedUs) {
      if (!outputs.writeFailed()) return passedUs + kWriteCheckUs;
      machine.RequestStop();
      return model::VirtualClock::kNoMoment;
    });
  }

  RunEnd end;
  end.exitCode = machine.Run(options.screenName.empty() ? IntroMain : PreviewEntry(options.screenName));
  end.endUs = clock.NowUs();
  for (RunWatcher* watcher : outputs.watchers) watcher->Ended(machine, end.endUs);
  const auto& cells = machine.CellMemory();
  end.bin.assign(reinterpret_cast<const char*>(cells.data()), cells.size());
  return end;
}

RunResult RecordRun(const Options& options) {
  RunResult result;
  StringSink trace(result.trace);
  StringSink cast(result.cast);
  RunOutputs outputs;
  if (!options.tracePath.empty()) outputs.trace = &trace;
  if (!options.castPath.empty()) outputs.cast = &cast;
  RunEnd end = RecordRun(options, outputs);
  result.exitCode = end.exitCode;
  result.bin = std::move(end.bin);
  return result;
}

}  // namespace recorder
