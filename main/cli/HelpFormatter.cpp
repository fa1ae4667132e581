/*
 * Builds the text that follows an option's name in the help, and installs the formatter on an app.
 */
#include "main/cli/HelpFormatter.h"

#include <memory>

namespace brasslark {

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  if (!option->get_option_text().empty()) return " " + option->get_option_text();
  std::string text;
  // A flag takes no value, so nothing follows its name, not even REQUIRED.
  if (option->get_type_size() == 0) return text;
  if (!option->get_type_name().empty()) text += " " + get_label(option->get_type_name());
  if (!option->get_default_str().empty()) text += "=" + option->get_default_str();
  // This maximum marks an option without an upper limit on its values.
  if (option->get_expected_max() == CLI::detail::expected_max_vector_size) text += " ...";
  if (option->get_required()) text += " " + get_label("REQUIRED");
  return text;
}

void UseHelpFormatter(CLI::App& app) { app.formatter(std::make_shared<HelpFormatter>()); }

}  // namespace brasslark
