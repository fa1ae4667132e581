#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace brasslark {

// The layout of every command's help: CLI11's own, but beside an option's
// name only its value's name and "REQUIRED" stand. CLI11 glues
// "Excludes: ..." and "Needs: ..." onto the name, where they read as part of
// it; each option's own description says how it goes with the others.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_opts(const CLI::Option* option) const override;
};

// Gives app the help's layout.
void UseHelpFormatter(CLI::App& app);

}  // namespace brasslark
