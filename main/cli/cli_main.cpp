#include <iostream>
#include <string>
#include <vector>

#include "main/cli/Cli.h"
#include "main/cli/ExitCodes.h"
#include "main/core/InterruptCleanup.h"
#include "main/platform/Process.h"

int main(int argc, char** argv) {
  // Ctrl-C, a closed terminal or a kill in the middle of a batch leaves no
  // temporary file and no half-appended common file. First of all, before
  // any other thread exists.
  const brasslark::InterruptCleanup interruptCleanup;

  // The arguments as the system keeps them: raw bytes on POSIX (file names
  // need not be UTF-8), UTF-16 turned into UTF-8 on Windows.
  const std::vector<std::string> arguments = brasslark::platform::CommandLineArguments(argc, argv);
  // The log is the same bytes on every system: LF-ended lines, UTF-8.
  brasslark::platform::WriteStandardStreamsAsGiven();

  // A batch writes many log lines: let stdout buffer them, except on a
  // terminal, where each line should show as soon as it is written.
  std::ios::sync_with_stdio(false);
  if (brasslark::platform::StandardOutputIsTerminal()) std::cout << std::unitbuf;

  const int code = brasslark::RunCli(arguments, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "brasslark-cli: could not write the log to stdout\n";
    return brasslark::ExitFailed;
  }
  return code;
}
