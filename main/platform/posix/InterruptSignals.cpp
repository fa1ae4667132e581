#include "main/platform/InterruptSignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace brasslark::platform {

namespace {

constexpr std::array<int, 3> InterruptSignals{SIGINT, SIGTERM, SIGHUP};

// Sent by the program to the interrupts' thread to end its wait.
int QuitSignal() { return SIGRTMIN; }

struct Handling {
  sigset_t Handled;
  // Taken once: by the waiter for the interrupt it cleans up after, or by
  // StopHandlingInterrupts once the program writes no more files.
  std::atomic<bool> Taken{false};
  std::thread Waiter;
};

// Set up on the main thread; never destroyed, as the waiter may outlive its
// stop.
Handling* handling = nullptr;

sigset_t SetOf(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  return set;
}

// Lets signal do what it does by default, which for the interrupts is to end
// the process, with the status that says so.
[[noreturn]] void EndAsSignalWould(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  const sigset_t only = SetOf(signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  // Sent to this very thread, the one that lets it through.
  ::raise(signal);
  ::_exit(128 + signal);
}

void WaitForInterrupt(Handling& state, sigset_t waited, void (*cleanUp)()) {
  for (;;) {
    int signal = 0;
    if (::sigwait(&waited, &signal) != 0) continue;
    if (signal == QuitSignal()) {
      // Another process's signal of that number is not the program's.
      if (state.Taken) return;
      continue;
    }
    // After the stop there is nothing left to clean up: the interrupt just
    // ends the process.
    if (!state.Taken.exchange(true)) cleanUp();
    EndAsSignalWould(signal);
  }
}

}  // namespace

void HandleInterruptsOnOwnThread(void (*cleanUp)()) {
  sigset_t handled;
  sigemptyset(&handled);
  bool any = false;
  for (int signal : InterruptSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&handled, signal);
    any = true;
  }
  if (!any) return;
  // Blocked here, and so in every thread started from now on: the
  // interrupts wait, pending, until the waiter takes them. The waiter alone
  // keeps its quit signal blocked, to take it the same way.
  sigset_t waited = handled;
  sigaddset(&waited, QuitSignal());
  ::pthread_sigmask(SIG_BLOCK, &waited, nullptr);
  handling = new Handling;
  handling->Handled = handled;
  handling->Waiter = std::thread(WaitForInterrupt, std::ref(*handling), waited, cleanUp);
  const sigset_t quit = SetOf(QuitSignal());
  ::pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
}

void StopHandlingInterrupts() {
  if (handling == nullptr || !handling->Waiter.joinable()) return;
  if (handling->Taken.exchange(true)) {
    // An interrupt came first: the waiter is cleaning up after it and ends
    // the process.
    for (;;) ::pause();
  }
  // An interrupt pending now is delivered at once and ends the process.
  ::pthread_sigmask(SIG_UNBLOCK, &handling->Handled, nullptr);
  // The waiter goes when it next runs, or with the process. It is not waited
  // for: on a busy machine the program would wait for it to be given a turn,
  // which took it tens of milliseconds.
  ::pthread_kill(handling->Waiter.native_handle(), QuitSignal());
  handling->Waiter.detach();
}

}  // namespace brasslark::platform
