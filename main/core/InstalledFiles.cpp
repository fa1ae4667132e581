/*
 * Builds the paths of shipped files from the executable's folder, preferring a copy beside it.
 */
#include "main/core/InstalledFiles.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "main/core/Files.h"
#include "main/platform/Process.h"

namespace brasslark {

std::string ExecutableFolder() {
  namespace fs = std::filesystem;
  const std::optional<std::string> executable = platform::ExecutablePath();
  std::error_code error;
  // The error_code overload does not throw; if it fails the result is empty.
  return (executable ? fs::path(*executable).parent_path() : fs::current_path(error)).string();
}

std::string BesideOrInstalled(const std::string& executableFolder, const std::string& name,
                              const std::string& installedFolder) {
  const std::filesystem::path folder(executableFolder);
  const std::string beside = (folder / name).string();
  const std::string installed = (folder / installedFolder / name).lexically_normal().string();
  // With "/opt/bin" and "../share/brasslark", installed lies in "/opt/share/brasslark", as ".." is
  // resolved in the text alone.
  if (!FileExists(beside) && FileExists(installed)) return installed;
  return beside;
}

}  // namespace brasslark
