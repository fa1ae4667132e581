#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "main/cli/Cli.h"

namespace testsupport {

// What one in-process run of the command line printed, and its exit status.
struct CliRun {
  int Code = -1;
  std::string Out;
  std::string Err;
};

inline CliRun RunCliCaptured(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.Code = brasslark::RunCli(arguments, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

}  // namespace testsupport
