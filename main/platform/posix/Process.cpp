#include "main/platform/Process.h"

#include <unistd.h>

namespace brasslark::platform {

// ExecutablePath and SkipEarlierExitHandlers are not POSIX: see
// main/platform/linux/Process.cpp.

uint64_t ProcessId() { return static_cast<uint64_t>(::getpid()); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

}  // namespace brasslark::platform
