#include "main/platform/PathSyntax.h"

namespace brasslark::platform {

char PreferredSeparator() { return '/'; }

bool IsSeparator(char c) { return c == '/'; }

bool SameFileName(std::string_view name, std::string_view otherName) { return name == otherName; }

}  // namespace brasslark::platform
