#pragma once

// Code loaded while the program runs, for a part that not every run needs.

#include <string>

namespace brasslark::platform {

// Loads the shared library at path, which then stays loaded as long as the
// program runs, and returns the address of its function called name. Returns
// nothing, with the system's reason in error, when the library cannot be
// loaded or holds no such function.
void* LibraryFunction(const std::string& path, const std::string& name, std::string& error);

}  // namespace brasslark::platform
