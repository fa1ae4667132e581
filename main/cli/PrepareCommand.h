#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace brasslark {

// "brasslark-cli prepare IN -o OUT.wav ...": the arguments behind the word
// "prepare". Returns the exit code: 0 done, 1 an error ended the command (and
// nothing was written), 2 bad usage.
int RunPrepareCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace brasslark
