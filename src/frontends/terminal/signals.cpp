#include "frontends/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <iterator>

#include "host/output/output_file.h"

namespace terminal {

namespace {

// Set before the handlers are installed and cleared after they are removed,
// so a handler never sees a machine that is gone.
model::Machine* volatile gMachine = nullptr;
int gTtyFd = -1;
termios gFound{};
volatile sig_atomic_t gInRunMode = 0;
volatile sig_atomic_t gAlternateScreen = 0;
volatile sig_atomic_t gSuspendRequest = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gResized = 0;

void OnBreakSignal(int) {
  model::Machine* const machine = gMachine;
  if (machine != nullptr) machine->RequestCtrlBreak();
}

void OnSuspendRequest(int) {
  gContinued = 0;
  gSuspendRequest = 1;
}
void OnContinue(int) { gContinued = 1; }
void OnResize(int) { gResized = 1; }

// Raises the signal with its default action, unblocked (it is blocked while
// its own handler runs).
void RaiseWithDefaultAction(int signalNumber) {
  ::signal(signalNumber, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signalNumber);
}

// Nothing half-written stays behind (the benchmark log's temporary file).
void DieBy(int signalNumber) {
  output::RemoveTemporaryFiles();
  RaiseWithDefaultAction(signalNumber);
  ::_exit(128 + signalNumber);
}

// Hang-up and fatal signals alike. The write never blocks (output may be
// held by flow control); on a terminal that has really hung up it fails at
// once and costs nothing, and where only the process was told to hang up
// (kill -HUP) it leaves the shell a visible cursor and plain colours.
void OnHangupOrFatal(int signalNumber) {
  if (gInRunMode != 0) {
    const int flags = ::fcntl(gTtyFd, F_GETFL);
    if (flags >= 0) ::fcntl(gTtyFd, F_SETFL, flags | O_NONBLOCK);
    [[maybe_unused]] const ssize_t ignored =
        gAlternateScreen != 0 ? ::write(gTtyFd, kSignalResetAlternate.Data(), kSignalResetAlternate.Size())
                              : ::write(gTtyFd, kSignalReset.Data(), kSignalReset.Size());
    ::tcsetattr(gTtyFd, TCSANOW, &gFound);
  }
  DieBy(signalNumber);
}

// During the exchange before the run nothing is drawn yet: the settings
// alone go back.
void OnQuerySignal(int signalNumber) {
  if (gInRunMode != 0) ::tcsetattr(gTtyFd, TCSANOW, &gFound);
  DieBy(signalNumber);
}

// Every other signal whose default action ends the process.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT};

// A stack of its own for the fatal handler, which a stack overflow would
// otherwise leave nowhere to run.
alignas(16) char gAlternateStack[64 * 1024];

void Handle(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers(model::Machine& machine, int ttyFd, const termios& found) {
  gMachine = &machine;
  gTtyFd = ttyFd;
  gFound = found;
  gInRunMode = 1;
  for (int signalNumber : {SIGINT, SIGTERM, SIGQUIT}) Handle(signalNumber, OnBreakSignal, SA_RESTART);
  Handle(SIGTSTP, OnSuspendRequest, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGHUP, OnHangupOrFatal, 0);
  stack_t alternate{};
  alternate.ss_sp = gAlternateStack;
  alternate.ss_size = sizeof gAlternateStack;
  ::sigaltstack(&alternate, nullptr);
  for (int signalNumber : kFatalSignals) Handle(signalNumber, OnHangupOrFatal, 0);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Handle(signalNumber, OnHangupOrFatal, 0);
}

// What the exchange's handlers replaced (the benchmark log's, or the
// defaults), for QuerySignalHandlers' end.
constexpr int kQuerySignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
struct sigaction gBeforeQuery[std::size(kQuerySignals) + std::size(kFatalSignals)];

void InstallQuerySignalHandlers(int ttyFd, const termios& found) {
  gTtyFd = ttyFd;
  gFound = found;
  gInRunMode = 1;
  std::size_t i = 0;
  const auto take = [&i](int signalNumber) {
    ::sigaction(signalNumber, nullptr, &gBeforeQuery[i++]);
    Handle(signalNumber, OnQuerySignal, 0);
  };
  for (const int signalNumber : kQuerySignals) take(signalNumber);
  for (const int signalNumber : kFatalSignals) take(signalNumber);
}

void RemoveQuerySignalHandlers() {
  std::size_t i = 0;
  for (const int signalNumber : kQuerySignals) ::sigaction(signalNumber, &gBeforeQuery[i++], nullptr);
  for (const int signalNumber : kFatalSignals) ::sigaction(signalNumber, &gBeforeQuery[i++], nullptr);
  gInRunMode = 0;
}

void RemoveSignalHandlers() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGHUP}) ::signal(signalNumber, SIG_DFL);
  for (int signalNumber : kFatalSignals) ::signal(signalNumber, SIG_DFL);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) ::signal(signalNumber, SIG_DFL);
  gInRunMode = 0;
  gMachine = nullptr;
}

void SignalsTerminalRestored() { gInRunMode = 0; }

void SignalsServe(model::Machine& machine) { gMachine = &machine; }

void SignalsOnAlternateScreen(bool alternate) { gAlternateScreen = alternate ? 1 : 0; }

namespace {
bool Take(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}
}  // namespace

bool TakeSuspendRequest() { return Take(gSuspendRequest); }
bool TakeContinued() { return Take(gContinued); }
bool TakeResized() { return Take(gResized); }

SigttouBlocked::SigttouBlocked() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &set, &before_);
}

SigttouBlocked::~SigttouBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

void SuspendSelf() {
  gInRunMode = 0;
  RaiseWithDefaultAction(SIGTSTP);
  // Continued.
  Handle(SIGTSTP, OnSuspendRequest, SA_RESTART);
  gInRunMode = 1;
}

}  // namespace terminal
