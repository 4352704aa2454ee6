#include "frontends/terminal/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace terminal {

namespace {

model::Machine* gMachine = nullptr;
int gTtyFd = -1;
termios gFound{};
volatile sig_atomic_t gInRunMode = 0;
volatile sig_atomic_t gStopRequest = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gResized = 0;

constexpr char kFatalReset[] = "\x1b[?2026l\x1b[0m\x1b[?25h\r\n";

void OnBreakSignal(int) {
  if (gMachine != nullptr) gMachine->RaiseCtrlBreak();
}

void OnStopRequest(int) { gStopRequest = 1; }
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

void DieBy(int signalNumber) {
  RaiseWithDefaultAction(signalNumber);
  ::_exit(128 + signalNumber);
}

// The terminal is gone or going: nothing is written to it.
void OnHangup(int signalNumber) {
  if (gInRunMode != 0) ::tcsetattr(gTtyFd, TCSANOW, &gFound);
  DieBy(signalNumber);
}

void OnFatal(int signalNumber) {
  if (gInRunMode != 0) {
    // Never block here: output may be held by flow control.
    const int flags = ::fcntl(gTtyFd, F_GETFL);
    if (flags >= 0) ::fcntl(gTtyFd, F_SETFL, flags | O_NONBLOCK);
    [[maybe_unused]] const ssize_t ignored = ::write(gTtyFd, kFatalReset, sizeof kFatalReset - 1);
    ::tcsetattr(gTtyFd, TCSANOW, &gFound);
  }
  DieBy(signalNumber);
}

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
  Handle(SIGTSTP, OnStopRequest, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGWINCH, OnResize, SA_RESTART);
  Handle(SIGHUP, OnHangup, 0);
  stack_t alternate{};
  alternate.ss_sp = gAlternateStack;
  alternate.ss_size = sizeof gAlternateStack;
  ::sigaltstack(&alternate, nullptr);
  // Every other signal whose default action ends the process.
  for (int signalNumber : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGALRM,
                           SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT}) {
    Handle(signalNumber, OnFatal, 0);
  }
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Handle(signalNumber, OnFatal, 0);
}

void SignalsTerminalRestored() { gInRunMode = 0; }

namespace {
bool Take(volatile sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}
}  // namespace

bool TakeStopRequest() { return Take(gStopRequest); }
bool TakeContinued() { return Take(gContinued); }
bool TakeResized() { return Take(gResized); }

void StopSelf() {
  gInRunMode = 0;
  RaiseWithDefaultAction(SIGTSTP);
  // Continued.
  Handle(SIGTSTP, OnStopRequest, SA_RESTART);
  gInRunMode = 1;
}

}  // namespace terminal
