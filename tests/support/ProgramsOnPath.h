#pragma once

// Tests that run a real program (an assembler) find it the way a shell does.

#include <string_view>

namespace testsupport {

// Whether a file of that name lies in one of the folders of PATH.
bool IsOnPath(std::string_view program);

}  // namespace testsupport
