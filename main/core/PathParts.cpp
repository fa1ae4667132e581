/*
 * Cuts a path after its last slash: "a/b.txt" gives "a/", "/b" gives "/".
 */
#include "main/core/PathParts.h"

namespace brasslark {

std::string FolderPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace brasslark
