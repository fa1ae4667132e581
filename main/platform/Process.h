#pragma once

// The running program as the operating system sees it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brasslark::platform {

// The path of the program's own executable; nothing when the system cannot
// tell.
std::optional<std::string> ExecutablePath();

// The number the system knows the running process by.
uint64_t ProcessId();

// From this call on, the process ends (by exit or by main's return) with its
// exit status kept and its open streams flushed, but without running the
// exit handlers registered before the call, the destructors of static objects
// among them. For a library whose teardown at the process's end is not safe:
// one that would wait for a thread held inside it for good, or that frees
// what a thread of its own may still be using.
void SkipEarlierExitHandlers();

// True when standard output goes to a terminal (a console), where a user
// reads each line as it comes.
bool StandardOutputIsTerminal();

// The arguments the program was started with, its own name left out, as
// UTF-8: on POSIX the bytes as they came (a file name need not be UTF-8); on
// Windows the command line as the system keeps it (UTF-16), not main's argv,
// which holds only what the ANSI code page can spell.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Standard output and standard error write every byte as it is given, as on
// POSIX: on Windows, no line feed turned into CR LF, and a console shows the
// UTF-8 it is given. Call it before anything is written to them.
void WriteStandardStreamsAsGiven();

}  // namespace brasslark::platform
