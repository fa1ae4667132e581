#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brasslark {

// "brasslark-cli preview IN.prg -o OUT.wav ..." or "... --play", when the
// arguments name the command (CommandArguments: its options may stand ahead
// of the word "preview"). Returns the exit code: 0 done, 1 an error ended the
// command (and nothing was written), 2 bad usage; nothing when the arguments
// do not name the command.
std::optional<int> RunPreviewCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace brasslark
