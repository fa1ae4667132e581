#include "main/platform/Process.h"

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

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) != 0; }

}  // namespace brasslark::platform
