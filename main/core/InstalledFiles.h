#pragma once

#include <string>

namespace brasslark {

// Where the running program finds the files it ships with: beside its
// executable, as in a build tree, or where an installed program keeps them,
// in a folder named relative to the executable's.

// The folder of the running program's executable; the current folder when
// the system cannot tell.
std::string ExecutableFolder();

// The path of the file called name in executableFolder when it is there;
// else in installedFolder (relative to executableFolder, such as
// "../share/brasslark") when it is there; else the first path, whose absence
// its reader reports.
std::string BesideOrInstalled(const std::string& executableFolder, const std::string& name,
                              const std::string& installedFolder);

}  // namespace brasslark
