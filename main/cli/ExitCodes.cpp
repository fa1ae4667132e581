/*
 * Reduces the parser's many error codes to two: zero becomes ExitDone, the rest ExitUsage.
 */
#include "main/cli/ExitCodes.h"

#include <CLI/CLI.hpp>

namespace brasslark {

int UsageExit(const CLI::App& app, const CLI::Error& error, std::ostream& out, std::ostream& err) {
  return app.exit(error, out, err) == 0 ? ExitDone : ExitUsage;
}

}  // namespace brasslark
