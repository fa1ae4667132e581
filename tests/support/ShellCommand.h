#pragma once

// Command lines for std::system and popen, as the system's shell reads them:
// sh on POSIX, cmd.exe on Windows.

#include <string>
#include <vector>

namespace testsupport {

// The words as one command line, each quoted for the shell, so that spaces,
// "$" and the like stay in the word.
std::string ShellCommandLine(const std::vector<std::string>& words);

// The device that takes output and keeps nothing: /dev/null, or NUL.
std::string NullDevice();

// Runs a command line through the shell; the command's exit status, or -1
// when it did not end normally.
int ShellExitStatus(const std::string& commandLine);

// Runs a command line through the shell and gives what it printed on stdout.
std::string ShellOutput(const std::string& commandLine);

}  // namespace testsupport
