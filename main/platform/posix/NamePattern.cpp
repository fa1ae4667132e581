#include "main/platform/NamePattern.h"

#include <fnmatch.h>

namespace brasslark::platform {

namespace {

// fnmatch() also reads "[...]" as a set of characters; "[[]" is the set that
// holds only "[", which makes the bracket stand for itself. With
// FNM_NOESCAPE a "\" is an ordinary character.
std::string WithLiteralBrackets(const std::string& pattern) {
  std::string result;
  for (char c : pattern) {
    if (c == '[') {
      result += "[[]";
    } else {
      result.push_back(c);
    }
  }
  return result;
}

}  // namespace

NamePattern::NamePattern(const std::string& wildcards) : native_(WithLiteralBrackets(wildcards)) {}

bool NamePattern::Matches(const char* name) const { return ::fnmatch(native_.c_str(), name, FNM_NOESCAPE) == 0; }

}  // namespace brasslark::platform
