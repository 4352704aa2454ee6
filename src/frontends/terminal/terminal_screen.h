// The terminal as the modelled PC's display: on every OnShow it writes, in
// one write, what changed since the screen the terminal shows. Between two
// writes it lets the session act on job control, and repaints after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "frontends/terminal/bench_log.h"
#include "pc/model/paced_clock.h"
#include "frontends/terminal/painter.h"
#include "frontends/terminal/terminal_session.h"
#include "frontends/terminal/tty.h"
#include "pc/hardware.h"
#include "pc/model/machine.h"
#include "pc/model/machine_observer.h"

namespace terminal {

// The smallest terminal that runs the intro: 80 columns and 24 rows, the
// default of most terminal emulators. With 24 rows the PC's lowest row (the
// drips' last) is not shown.
constexpr int kMinimumColumns = pc::kColumns;
constexpr int kMinimumRows = pc::kRows - 1;

class TerminalScreen final : public model::MachineObserver {
 public:
  // `painter` draws (text or pixels). The time spent rendering and writing
  // is charged to `clock`, whose next wait absorbs it.
  TerminalScreen(const model::Machine& machine, TerminalSession& session, Painter& painter, model::PacedClock& clock,
                 BenchLog* log);

  void OnCellStored(std::uint16_t cellIndex, std::uint8_t, std::uint8_t) override {
    dirty_ = true;
    changedRows_ |= 1u << (cellIndex / pc::kColumns);
  }
  void OnCursorPlaced(std::uint8_t, std::uint8_t) override { dirty_ = true; }
  void OnCursorShape(std::uint8_t, std::uint8_t) override { dirty_ = true; }
  void OnDacWritten(std::uint8_t, model::Rgb6) override {
    dirty_ = true;
    dacChanged_ = true;
  }
  void OnShow() override;
  void OnProgramEnd(std::uint8_t exitCode, std::size_t keysWaiting) override;

  // After the program's end, while its last screen stands (loop play's
  // pause): job control and resizing acted on, the screen repainted when
  // needed.
  void Idle();

 private:
  void ServiceJobControl();
  void CheckSize();
  void Update();
  // Writes out_ in one write; its cost counts from `startUs`, before rendering.
  void Send(WriteKind kind, std::int64_t startUs);
  std::int64_t Now() const { return clock_.NowUs(); }

  const model::Machine& machine_;
  TerminalSession& session_;
  Tty& tty_;
  model::PacedClock& clock_;
  BenchLog* log_;
  Painter& painter_;
  std::string out_;
  bool dirty_ = true;
  bool dacChanged_ = false;
  bool repaint_ = true;
  bool tooSmall_ = false;
  // The cells stored since the last update.
  std::uint32_t changedRows_ = text_render::ScreenFrame::kAllRows;
};

}  // namespace terminal
