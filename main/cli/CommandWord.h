#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace brasslark {

// The arguments of the command that word names ("prepare", "preview"), when
// the command line names it: the word is its first argument that is neither
// an option nor an option's value, and options of that command may stand
// ahead of it ("-q preview song.prg --play"). The command gets those ahead
// of the word followed by those behind it. Nothing when the word is not
// there, or when an option ahead of it is none of the command's: then the
// arguments are the converter's, as "-d preview song.wav" (preview is the
// destination there) and "song.wav preview" are.
std::optional<std::vector<std::string>> CommandArguments(const CLI::App& command, const std::string& word,
                                                         const std::vector<std::string>& arguments);

}  // namespace brasslark
