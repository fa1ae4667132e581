#pragma once

#include <string>

namespace brasslark {

// The part of a path up to and including its last "/"; empty for a bare
// name, which then lies in the current folder.
std::string FolderPart(const std::string& path);

}  // namespace brasslark
