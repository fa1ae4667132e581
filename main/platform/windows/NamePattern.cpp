#include "main/platform/NamePattern.h"

#include <windows.h>

#include <string_view>

#include "main/platform/windows/WideText.h"

namespace brasslark::platform {

namespace {

// One character of a name as Windows compares names: by its upper case.
wchar_t Folded(wchar_t c) {
  wchar_t text[2] = {c, L'\0'};
  ::CharUpperBuffW(text, 1);
  return text[0];
}

// "*" any run, "?" any one character, everything else itself in any case;
// the star's last position is remembered, so the match takes linear steps
// per star instead of trying every split.
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::wstring_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace

// The pattern is matched here against every name of the folder's listing
// (FindFirstFileW with "*"), rather than given to FindFirstFileW itself,
// which also matches a file's short 8.3 name ("*.wav" would find
// "take.wave") and reads "<", ">" and '"' as wildcards. Names compare as
// Windows compares them: in any case.
NamePattern::NamePattern(const std::string& wildcards) : native_(wildcards) {}

bool NamePattern::Matches(const char* name) const {
  return WildcardMatch(WideFromUtf8(native_), WideFromUtf8(name));
}

}  // namespace brasslark::platform
