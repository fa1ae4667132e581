#include "main/core/PathParts.h"

#include <algorithm>

#include "main/platform/PathSyntax.h"

namespace brasslark {

std::string FolderPart(const std::string& path) {
  const auto last = std::find_if(path.rbegin(), path.rend(), platform::IsSeparator);
  return std::string(path.begin(), last.base());
}

std::string AsFolder(const std::string& path) {
  if (platform::EndsWithSeparator(path)) return path;
  // Written as the user writes the path: with the separator already in it
  // ("C:/music/out" takes "/" on Windows too), else the system's own.
  const auto last = std::find_if(path.rbegin(), path.rend(), platform::IsSeparator);
  return path + (last == path.rend() ? platform::PreferredSeparator() : *last);
}

}  // namespace brasslark
