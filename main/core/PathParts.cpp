#include "main/core/PathParts.h"

#include <algorithm>

#include "main/platform/PathSyntax.h"

namespace brasslark {

std::string FolderPart(const std::string& path) {
  const auto last = std::find_if(path.rbegin(), path.rend(), platform::IsSeparator);
  return std::string(path.begin(), last.base());
}

std::string AsFolder(const std::string& path) {
  return platform::EndsWithSeparator(path) ? path : path + platform::PreferredSeparator();
}

}  // namespace brasslark
