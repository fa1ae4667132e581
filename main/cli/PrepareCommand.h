#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brasslark {

// "brasslark-cli prepare IN -o OUT.wav ...", when the arguments name the
// command (CommandArguments: its options may stand ahead of the word
// "prepare"). Returns the exit code: 0 done, 1 an error ended the command (and
// nothing was written), 2 bad usage; nothing when the arguments do not name
// the command.
std::optional<int> RunPrepareCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace brasslark
