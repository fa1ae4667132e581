#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace brasslark {

// "--ini PATH", shared by the commands that read conversions. path starts as
// the file the program reads without the option, and the help names it, so
// that a user sees which of the two places applies to this program.
CLI::Option* AddDefinitionsOption(CLI::App& app, std::string& path);

// Where the definitions file is looked for, as the help's closing lines say it.
extern const char* const DefinitionsLookupHelp;

}  // namespace brasslark
