/*
 * Folder and file names compare byte for byte here, so a path serves unchanged as its own key.
 */
#include "main/platform/PathSyntax.h"

namespace brasslark::platform {

char PreferredSeparator() { return '/'; }

bool IsSeparator(char c) { return c == '/'; }

bool SameFileName(std::string_view name, std::string_view otherName) { return name == otherName; }

std::string PathKey(std::string_view path) { return std::string(path); }

}  // namespace brasslark::platform
