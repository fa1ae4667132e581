#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brasslark {

// What the window's command line asks for beside Qt's own options.
struct WindowCommandLine {
  // Set when the command line has been answered (help, version, bad usage):
  // the program ends with this status without opening the window.
  std::optional<int> ExitCode;
  // Files for the input box, as if dropped onto the window.
  std::vector<std::string> Files;
  // For the documentation tools: save a picture of the window here and end.
  std::string ScreenshotPath;
  // With ScreenshotPath: the picture shows Play at work (or, without a sound
  // output, the picture of what the TED plays) rather than the log.
  bool ScreenshotPlaying = false;
};

// Reads the window's arguments (without the program name). Options it does
// not know are left alone, since they are Qt's (-platform, -style, ...): it
// is called once before the application object exists, so that --help and
// --version answer without a display, and once on what Qt left over, for the
// files. Help and version go to out, usage errors to err.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                         std::ostream& err);

// The arguments that Qt left for the program, in the system's own text.
// systemArguments are all the arguments as the system keeps them
// (platform::CommandLineArguments: on Windows UTF-16 turned into UTF-8,
// where argv holds only what the ANSI code page can spell); before holds
// argv's entries (without the program's name) from before the application
// object took Qt's options out of argv, which moves the others up, each the
// same pointer as before; argc and argv are what it left. Where the system's
// arguments do not match argv one for one, argv's own text is taken.
std::vector<std::string> ArgumentsLeftByQt(const std::vector<std::string>& systemArguments,
                                           const std::vector<char*>& before, int argc, char** argv);

}  // namespace brasslark
