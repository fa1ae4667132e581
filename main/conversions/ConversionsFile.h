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

// convert.ini in the folder of the running executable.
std::string DefaultConversionsPath();

}  // namespace brasslark
