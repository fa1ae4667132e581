#pragma once

#include <string>

namespace brasslark::platform {

// A file name pattern in which only "*" (any run of characters) and "?" (any
// one character) are wildcards: every other character, "[" and "\" included,
// stands for itself. Matching compares as the system compares file names:
// exact in case on POSIX, in any case on Windows.
class NamePattern {
 public:
  explicit NamePattern(const std::string& wildcards);
  bool Matches(const char* name) const;

 private:
  std::string native_;  // the pattern as the system's matcher reads it
};

}  // namespace brasslark::platform
