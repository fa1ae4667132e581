#pragma once

#include <string>

namespace brasslark {

// True when both paths lead to one existing file (the same device and inode),
// whatever links or spellings lead there. Writing an output over its own input
// would destroy the input before it is read.
bool NamesSameFile(const std::string& first, const std::string& second);

}  // namespace brasslark
