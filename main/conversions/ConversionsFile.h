#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"

namespace brasslark {

// Splits definitions-file text into definitions (at most MaxConversions; a
// "Warning: " line names the text's file and says how many were ignored
// beyond that).
std::vector<TConversion> ParseConversions(std::string_view text, LogSink& sink,
                                          const std::string& fileName = "convert.ini");

// Reads and parses the definitions file; throws FileError naming the path,
// and the warning about too many definitions names it too.
std::vector<TConversion> LoadConversions(const std::string& path, LogSink& sink);

// The definitions file of a program whose executable lies in
// executableFolder: convert.ini beside the executable when it is there (a
// build tree, or a copy kept with the program), else the installed one in
// ../share/brasslark/ (a program in PREFIX/bin). When neither exists, the one
// beside the executable, which the loader then reports missing.
std::string ConversionsPathBeside(const std::string& executableFolder);

// The definitions file of the running executable (ConversionsPathBeside).
std::string DefaultConversionsPath();

}  // namespace brasslark
