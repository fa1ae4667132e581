#include <iostream>
#include <string>
#include <vector>

#include "main/cli/Cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return brasslark::RunCli(arguments, std::cout, std::cerr);
}
