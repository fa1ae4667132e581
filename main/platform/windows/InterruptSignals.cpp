#include "main/platform/InterruptSignals.h"

#include <windows.h>

#include <atomic>

namespace brasslark::platform {

// Windows tells a console program of Ctrl-C, Ctrl-Break, its console
// window closed, and the user logging off or the system shutting down by
// calling the handlers set with SetConsoleCtrlHandler, each time on a thread
// of its own that the system starts for it: the program's other threads go
// on meanwhile, as with the POSIX source's thread of its own. Ctrl-C that
// was turned off for the program when it started (a process group of its
// own) stays off: the system then does not call the handler for it.

namespace {

void (*cleanUpAction)() = nullptr;
// Taken once: by the handler for the interrupt it cleans up after, or by
// StopHandlingInterrupts once the program writes no more files.
std::atomic<bool> taken{false};
bool handling = false;

BOOL WINAPI OnInterrupt(DWORD) {
  if (!taken.exchange(true)) cleanUpAction();
  // Ended at once with the status the system's own handler gives an
  // interrupted program (STATUS_CONTROL_C_EXIT), but without the exit
  // handlers that it would run while the cleanup holds its lock.
  ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void HandleInterruptsOnOwnThread(void (*cleanUp)()) {
  cleanUpAction = cleanUp;
  handling = ::SetConsoleCtrlHandler(OnInterrupt, TRUE) != 0;
}

void StopHandlingInterrupts() {
  if (!handling) return;
  if (taken.exchange(true)) {
    // An interrupt came first: its handler is cleaning up, and the process
    // ends behind it.
    for (;;) ::Sleep(INFINITE);
  }
  ::SetConsoleCtrlHandler(OnInterrupt, FALSE);
  handling = false;
}

}  // namespace brasslark::platform
