// SPDX-License-Identifier: MIT
// The statement mode's interrupt key and ending signals (statement_host.h,
// posix_endings.h): an ending removes the draft in hand and ends the run,
// and waits while a report is put in place.
#include "system/posix/posix_endings.h"

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "system/posix/posix_report_held.h"
#include "system/posix/posix_write.h"
#include "system/statement_host.h"

#ifdef __EMSCRIPTEN__
#include "system/web/web_signals.h"
#endif

namespace tolvek::os {

namespace {

volatile sig_atomic_t interrupted = 0;

#ifdef __EMSCRIPTEN__
// Node.js runs its own signal handlers (src/system/web/web_signals.h): it
// is told when the endings wait.
void tellEndingsHeld(bool held) {
  web::endingsHeld(held);
}
#else
void tellEndingsHeld(bool) {}
#endif

// Whether the ending signals wait (placeReport until letEndingsCome).
bool endingsHeld = false;

[[noreturn]] void endNow(int status) {
  if (draftInHand != 0) {
    ::unlinkat(folderFd, draftName, 0);
  }
  // Set before any ending is taken (watchInterrupt).
  if (heldNames != nullptr) {
    const std::string& message = heldNames->endMessage;
    writeAllToDescriptor(STDERR_FILENO, reinterpret_cast<const std::uint8_t*>(message.data()),
                         static_cast<int>(message.size()));
  }
  ::_exit(status);
}

void noteInterrupt(int) {
  if (interrupted != 0) {
    endNow(128 + SIGINT);
  }
  interrupted = 1;
}

void endBySignal(int signal) {
  endNow(128 + signal);
}

// The signals that end a run at once, removing its draft: every signal
// whose default ends the process but those of a crash (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP keep their own action, so that
// a crash stays one and a sanitizer keeps its handlers) and the two the
// converter ignores (SIGPIPE, SIGXFSZ). SIGINT is the interrupt.
constexpr int endingSignals[] = {
    SIGHUP,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
#ifdef SIGVTALRM
    SIGVTALRM,
#endif
#ifdef SIGPROF
    SIGPROF,
#endif
#ifdef SIGXCPU
    SIGXCPU,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Every ending signal and the interrupt, as one set.
sigset_t makeEndingSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  for (const int signal : endingSignals) {
    sigaddset(&set, signal);
  }
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    sigaddset(&set, signal);
  }
#endif
  return set;
}

// The set, made once: each statement blocks and unblocks it.
const sigset_t& endingSet() {
  static const sigset_t set = makeEndingSet();
  return set;
}

}  // namespace

void holdEndings() {
  const sigset_t& endings = endingSet();
  ::sigprocmask(SIG_BLOCK, &endings, nullptr);
  endingsHeld = true;
  tellEndingsHeld(true);
}

void letEndingsCome() {
  if (endingsHeld) {
    endingsHeld = false;
    tellEndingsHeld(false);
    const sigset_t& endings = endingSet();
    ::sigprocmask(SIG_UNBLOCK, &endings, nullptr);
  }
}

void watchInterrupt(const std::string& message) {
  held().endMessage = message;
#ifdef __EMSCRIPTEN__
  // Under Node.js, sigaction reaches no real signal: its own listeners do.
  web::watchEndings(message);
#endif
  // What the process was started with, judged once, before anything is
  // changed: only a signal left at its default is taken. One left ignored
  // (nohup, a shell's background job) stays ignored, and one a host of
  // the converter handles itself (a fuzzer's alarm) stays its.
  static sigset_t takenAtStart;
  static const bool judged = [] {
    sigemptyset(&takenAtStart);
    const sigset_t& all = endingSet();
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction inherited;
      if (sigismember(&all, signal) == 1 && ::sigaction(signal, nullptr, &inherited) == 0 &&
          (inherited.sa_flags & SA_SIGINFO) == 0 && inherited.sa_handler == SIG_DFL) {
        sigaddset(&takenAtStart, signal);
      }
    }
    return true;
  }();
  (void)judged;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  sigemptyset(&action.sa_mask);
  // Every read and write of the backend asks again after a signal; nothing
  // in the statement mode waits (its files are opened without waiting), and
  // a second interrupt ends the process.
  action.sa_flags = SA_RESTART;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&takenAtStart, signal) != 1) {
      continue;
    }
    action.sa_handler = signal == SIGINT ? noteInterrupt : endBySignal;
    ::sigaction(signal, &action, nullptr);
  }
}

bool interruptRequested() {
#ifdef __EMSCRIPTEN__
  if (web::interruptNoted()) {
    return true;
  }
#endif
  return interrupted != 0;
}

int interruptedStatus() {
  return 128 + SIGINT;
}

}  // namespace tolvek::os
