#pragma once

#include <string>

#include "main/core/PathParts.h"

namespace brasslark {

// The part of a path behind its last separator, or the whole text without one.
std::string BaseName(const std::string& path);

// Replaces a short extension: when the last "." of the file name (the part
// behind the last separator) has at most four characters behind it, everything
// behind it becomes extension; otherwise text comes back unchanged. A "." in
// the folder part never counts, so a name without "." keeps its name.
std::string WithExtension(const std::string& text, const std::string& extension);

// OutputPathFor, the naming rule of each output kind, lives in OutputKinds.h.

}  // namespace brasslark
