#include "main/cli/Cli.h"

namespace brasslark {

int RunCli(const std::vector<std::string>&, std::ostream&, std::ostream& err) {
  err << "brasslark-cli: not built yet\n";
  return 2;
}

}  // namespace brasslark
