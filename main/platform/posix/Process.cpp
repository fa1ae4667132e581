#include "main/platform/Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace brasslark::platform {

std::optional<std::string> ExecutablePath() {
  // Linux shows every process its own executable as this link.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.string();
}

uint64_t ProcessId() { return static_cast<uint64_t>(::getpid()); }

void SkipEarlierExitHandlers() {
  // Exit handlers run latest first: this one ends the process before any
  // registered earlier runs.
  ::on_exit(
      [](int status, void*) {
        std::fflush(nullptr);
        std::_Exit(status);
      },
      nullptr);
}

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

}  // namespace brasslark::platform
