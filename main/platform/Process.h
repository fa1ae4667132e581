#pragma once

// The running program as the operating system sees it.

#include <cstdint>
#include <optional>
#include <string>

namespace brasslark::platform {

// The path of the program's own executable; nothing when the system cannot
// tell.
std::optional<std::string> ExecutablePath();

// The number the system knows the running process by.
uint64_t ProcessId();

// True when standard output goes to a terminal (a console), where a user
// reads each line as it comes.
bool StandardOutputIsTerminal();

}  // namespace brasslark::platform
