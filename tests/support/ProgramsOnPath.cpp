/*
 * Splits PATH at its colons and looks through the folders from left to right, stopping at the
 * first that holds a regular file of the given name.
 */
#include "support/ProgramsOnPath.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

bool IsOnPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    std::error_code error;
    // Passing an error code keeps an unreadable folder from throwing.
    if (!folder.empty() && std::filesystem::is_regular_file(std::filesystem::path(folder) / program, error)) {
      return true;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace testsupport
