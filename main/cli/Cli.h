#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace brasslark {

// The command-line front end as a function: arguments without the program
// name, log lines to out, messages and errors to err. Returns the exit code:
// 0 every input converted, 3 finished but some input not converted, 1 an
// error ended the command, 2 bad usage.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace brasslark
