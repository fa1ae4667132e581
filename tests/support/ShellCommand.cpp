#include "support/ShellCommand.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace testsupport {

namespace {

#ifdef _WIN32
// cmd.exe takes off the first and the last quote of a command line that
// begins with one; a pair around the whole line leaves the words' own.
std::string ForTheShell(const std::string& commandLine) { return "\"" + commandLine + "\""; }
#else
std::string ForTheShell(const std::string& commandLine) { return commandLine; }
#endif

}  // namespace

std::string ShellCommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
#ifdef _WIN32
    // No word of the tests holds a quote; "%" is left as it is by cmd.exe
    // when no variable of that name exists.
    line += "\"" + word + "\"";
#else
    line += "'";
    for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
#endif
  }
  return line;
}

std::string NullDevice() {
#ifdef _WIN32
  return "NUL";
#else
  return "/dev/null";
#endif
}

int ShellExitStatus(const std::string& commandLine) {
  const int status = std::system(ForTheShell(commandLine).c_str());
#ifdef _WIN32
  return status;
#else
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

std::string ShellOutput(const std::string& commandLine) {
#ifdef _WIN32
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::_popen(ForTheShell(commandLine).c_str(), "rb"), ::_pclose);
#else
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(commandLine.c_str(), "r"), ::pclose);
#endif
  if (!pipe) return {};
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) text += buffer;
  return text;
}

}  // namespace testsupport
