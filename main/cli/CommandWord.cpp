#include "main/cli/CommandWord.h"

#include <cstddef>

namespace brasslark {

namespace {

// The command's option that argument names, and whether the argument holds
// its value too ("--speed=80", "-s80"). Nothing for an argument that names
// none of the command's options.
struct NamedOption {
  const CLI::Option* Option = nullptr;
  bool ValueAttached = false;
};

NamedOption OptionNamedBy(const CLI::App& command, const std::string& argument) {
  if (argument.starts_with("--")) {
    const std::size_t equals = argument.find('=');
    return {command.get_option_no_throw(argument.substr(0, equals)), equals != std::string::npos};
  }
  if (const CLI::Option* option = command.get_option_no_throw(argument)) return {option, false};
  // A short option with its value behind it.
  const CLI::Option* option = command.get_option_no_throw(argument.substr(0, 2));
  if (option != nullptr && option->get_items_expected_min() > 0) return {option, true};
  return {};
}

}  // namespace

std::optional<std::vector<std::string>> CommandArguments(const CLI::App& command, const std::string& word,
                                                         const std::vector<std::string>& arguments) {
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == word) {
      std::vector<std::string> own(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(at));
      own.insert(own.end(), arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, arguments.end());
      return own;
    }
    if (argument == "--" || argument.size() < 2 || argument.front() != '-') return std::nullopt;
    const NamedOption named = OptionNamedBy(command, argument);
    if (named.Option == nullptr) return std::nullopt;
    if (!named.ValueAttached) at += static_cast<std::size_t>(named.Option->get_items_expected_min());
  }
  return std::nullopt;
}

}  // namespace brasslark
