/*
 * Binds --ini to the caller's path string and holds the help paragraph that explains where
 * conversions are looked up without it.
 */
#include "main/cli/DefinitionsOption.h"

#include "main/conversions/ConversionsFile.h"

namespace brasslark {

const char* const DefinitionsLookupHelp =
    "Without --ini, the conversions are read from convert.ini beside the program,\n"
    "or else from ../share/brasslark/convert.ini next to the program's folder (where\n"
    "an installed program finds it).\n";

CLI::Option* AddDefinitionsOption(CLI::App& app, std::string& path) {
  // Assigned before registering, because the help text below quotes this path.
  path = DefaultConversionsPath();
  return app.add_option("--ini", path, "Definitions file (default:\n" + path + ")")->type_name("PATH");
}

}  // namespace brasslark
