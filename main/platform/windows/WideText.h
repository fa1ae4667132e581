#pragma once

// Text at the edge of Windows' own calls, which take UTF-16: the program's
// paths and words are UTF-8 everywhere above the platform.

#include <string>
#include <string_view>

namespace brasslark::platform {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace brasslark::platform
