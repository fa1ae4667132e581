#pragma once

#include <ostream>

namespace CLI {
class App;
class Error;
}  // namespace CLI

namespace brasslark {

// How a command of the command line ends, as its exit status.
inline constexpr int ExitDone = 0;             // everything done
inline constexpr int ExitFailed = 1;           // an error ended the command
inline constexpr int ExitUsage = 2;            // bad usage
inline constexpr int ExitNotAllConverted = 3;  // finished, but some input was not converted

// Prints the parser's text for error in its own format, so every usage
// message reads alike, and returns the exit status: ExitUsage, or ExitDone
// for --help and --version, which the parser ends with an error of its own.
int UsageExit(const CLI::App& app, const CLI::Error& error, std::ostream& out, std::ostream& err);

}  // namespace brasslark
