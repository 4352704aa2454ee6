#include "frontends/recorder/record_run.h"

#include <ctime>
#include <optional>

#include "console/console.h"
#include "frontends/recorder/cast_writer.h"
#include "frontends/recorder/trace_writer.h"
#include "intro/intro.h"
#include "pc/model/keyboard.h"
#include "pc/model/machine.h"
#include "pc/model/virtual_clock.h"
#include "screens/screens.h"

namespace recorder {

namespace {

constexpr std::uint16_t kKeystroke = 0x1C0D;  // Enter: scan code and character

const ScreenImage* screenToShow = nullptr;

// Shows one screen on a cleared modelled screen, for previewing a drawing.
void ShowOneScreen() {
  ClearScreen();
  ShowScreen(*screenToShow);
  pc::Terminate(0);
}

void RunIntro() { IntroMain(); }

}  // namespace

RunResult RecordRun(const Options& options) {
  model::VirtualClock clock;
  model::BufferedKeyboard keyboard;
  model::Machine machine(clock, keyboard, model::StartState{options.startMode, options.startAttribute});

  TraceWriter trace(clock);
  if (!options.tracePath.empty()) machine.AddObserver(&trace);
  std::optional<CastWriter> cast;
  if (!options.castPath.empty()) {
    cast.emplace(machine, clock,
                 options.castTimestamp ? std::optional<std::int64_t>(std::time(nullptr)) : std::nullopt);
    machine.AddObserver(&*cast);
  }

  if (options.keyAtUs.empty()) keyboard.Press(kKeystroke);
  for (std::int64_t atUs : options.keyAtUs) {
    if (atUs <= 0) {
      keyboard.Press(kKeystroke);
    } else {
      clock.Schedule(atUs, [&keyboard] { keyboard.Press(kKeystroke); });
    }
  }
  if (options.breakAtUs) clock.Schedule(*options.breakAtUs, [&machine] { machine.RaiseCtrlBreak(); });

  RunResult result;
  if (!options.screenName.empty()) {
    screenToShow = options.screenName == "flash" ? &FlashScreen
                   : options.screenName == "logo" ? &LogoScreen
                                                  : &CreditsScreen;
    result.exitCode = machine.Run(ShowOneScreen);
  } else {
    result.exitCode = machine.Run(RunIntro);
  }
  const auto& cells = machine.CellMemory();
  result.bin.assign(reinterpret_cast<const char*>(cells.data()), cells.size());
  result.trace = trace.Text();
  if (cast) result.cast = cast->Text();
  return result;
}

}  // namespace recorder
