// The parts of the running program's view that POSIX leaves open and Linux
// with glibc answers: where the executable is, and exit handlers that can be
// passed over. Another POSIX system brings its own answers (sysctl or
// _NSGetExecutablePath for the path; atexit ordering for the handlers).
#include "main/platform/Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace brasslark::platform {

std::optional<std::string> ExecutablePath() {
  // Linux shows every process its own executable as this link.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return executable.string();
}

void SkipEarlierExitHandlers() {
  // Exit handlers run latest first: this one (glibc's on_exit, which is
  // handed the exit status) ends the process before any registered earlier
  // runs.
  ::on_exit(
      [](int status, void*) {
        std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
        // The leak check is one of the handlers skipped: it runs here.
        __lsan_do_leak_check();
#endif
        std::_Exit(status);
      },
      nullptr);
}

}  // namespace brasslark::platform
