#include "main/platform/PathSyntax.h"

#include <windows.h>

#include "main/platform/windows/WideText.h"

namespace brasslark::platform {

char PreferredSeparator() { return '\\'; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameFileName(std::string_view name, std::string_view otherName) {
  // As NTFS and FAT compare names: each character by its upper case, with
  // no regard to the user's language.
  const std::wstring one = WideFromUtf8(name);
  const std::wstring other = WideFromUtf8(otherName);
  return ::CompareStringOrdinal(one.data(), static_cast<int>(one.size()), other.data(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

std::string PathKey(std::string_view path) {
  // Each UTF-16 unit by its upper case, as SameFileName compares them, and
  // one separator for both.
  std::wstring wide = WideFromUtf8(path);
  if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return Utf8FromWide(wide);
}

}  // namespace brasslark::platform
