#include "main/platform/Process.h"

#include <unistd.h>

namespace brasslark::platform {

// ExecutablePath and SkipEarlierExitHandlers are not POSIX: see
// main/platform/linux/Process.cpp.

uint64_t ProcessId() { return static_cast<uint64_t>(::getpid()); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  if (argc < 1) return {};
  return {argv + 1, argv + argc};
}

void WriteStandardStreamsAsGiven() {
  // POSIX streams never change the bytes.
}

}  // namespace brasslark::platform
