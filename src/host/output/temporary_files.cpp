#include "host/output/temporary_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace output {

namespace {

// Temporary files a signal handler removes: plain storage, as a handler can
// read it at any moment.
constexpr int kTemporarySlots = 16;
struct TemporarySlot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
TemporarySlot temporaries[kTemporarySlots];

std::atomic<void (*)()> gLastWord{nullptr};

void RemoveTemporariesAndDie(int signalNumber) {
  if (void (*const action)() = gLastWord.load(); action != nullptr) action();
  RemoveTemporaryFiles();
  // SA_RESETHAND put back the default action and SA_NODEFER lets it act now.
  ::raise(signalNumber);
}

// Every signal whose default action ends the process, those that dump core
// too: whatever ends it, nothing half-written stays.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGQUIT,   SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                                  SIGSYS,  SIGTRAP, SIGABRT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL, SIGSTKFLT};

// A stack of its own for the handler, which a stack overflow (SIGSEGV)
// would otherwise leave nowhere to run.
alignas(16) char gHandlerStack[32 * 1024];

void Remove(int signalNumber) {
  struct sigaction previous {};
  ::sigaction(signalNumber, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return;  // started under nohup and the like
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndDie;
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

}  // namespace

int RegisterTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (temporaries[i].used) continue;
    std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
    temporaries[i].used = 1;
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) {
  if (slot >= 0) temporaries[slot].used = 0;
}

void RemoveTemporaryFiles() {
  for (TemporarySlot& slot : temporaries) {
    if (slot.used) ::unlink(slot.path);
  }
}

void RemoveTemporaryFilesOnSignals() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t own{};
    own.ss_sp = gHandlerStack;
    own.ss_size = sizeof gHandlerStack;
    ::sigaltstack(&own, nullptr);
  }
  for (const int signalNumber : kEndingSignals) Remove(signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) Remove(signalNumber);
}

void CallOnEndingSignals(void (*action)()) { gLastWord = action; }

}  // namespace output
