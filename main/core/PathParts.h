#pragma once

#include <string>

namespace brasslark {

// The part of a path up to and including its last separator (as
// main/platform/PathSyntax.h says: "/", and "\" on Windows too); empty for a
// bare name, which then lies in the current folder.
std::string FolderPart(const std::string& path);

// The path of a folder as the user names one: with a separator at its end,
// the one the path already holds, else the system's own.
std::string AsFolder(const std::string& path);

}  // namespace brasslark
