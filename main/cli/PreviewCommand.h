#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace brasslark {

// "brasslark-cli preview IN.prg -o OUT.wav ..." or "... --play": the arguments
// behind the word "preview". Returns the exit code: 0 done, 1 an error ended
// the command (and nothing was written), 2 bad usage.
int RunPreviewCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace brasslark
