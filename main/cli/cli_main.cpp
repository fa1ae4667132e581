#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "main/cli/Cli.h"
#include "main/cli/ExitCodes.h"
#include "main/core/InterruptCleanup.h"

int main(int argc, char** argv) {
  // Ctrl-C, a closed terminal or a kill in the middle of a batch leaves no
  // temporary file and no half-appended common file.
  brasslark::InstallInterruptCleanup();

  // The arguments stay raw bytes: file names need not be UTF-8.
  std::vector<std::string> arguments(argv + 1, argv + argc);

  // A batch writes many log lines: let stdout buffer them, except on a
  // terminal, where each line should show as soon as it is written.
  std::ios::sync_with_stdio(false);
  if (::isatty(STDOUT_FILENO)) std::cout << std::unitbuf;

  const int code = brasslark::RunCli(arguments, std::cout, std::cerr);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "brasslark-cli: could not write the log to stdout\n";
    return brasslark::ExitFailed;
  }
  return code;
}
