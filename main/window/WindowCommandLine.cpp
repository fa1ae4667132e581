/*
 * Turns argument lists into a WindowCommandLine and, for arguments Qt has already filtered,
 * recovers the system's spelling of each. Parsing binds CLI11 options directly to the result's
 * fields, so a successful parse needs no copying, while help, version and usage errors all arrive
 * as exceptions that set ExitCode. The two functions share no state: the output of
 * ArgumentsLeftByQt is suitable input for ParseWindowCommandLine.
 */
#include "main/window/WindowCommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "main/conversions/ConversionsFile.h"

namespace brasslark {

namespace {

constexpr int ExitDone = 0;
constexpr int ExitUsage = 2;

const char* const Description =
    "Opens the window of Quendrel's Brasslark, which turns sound samples and\n"
    "recordings (WAVE of every kind, FLAC, Ogg, MP3, AIFF; 8-bit raw, RIFF WAVE,\n"
    "Impulse Tracker and Scream Tracker samples) into data for the Commodore\n"
    "Plus/4 TED chip: a runnable program with its own player, the packed data\n"
    "alone, or assembler source. Every step is reported in the window's log\n"
    "pane; brasslark-cli does the same without a window.\n";

// Built on each call because the path is only known at run time.
std::string Footer() {
  return "Files named here fill the input box as files dropped onto the window do:\n"
         "one file names itself, several files of one folder become a pattern that\n"
         "converts exactly them. Every other setting is kept from the last time the\n"
         "window was closed.\n"
         "\n"
         "Qt's own options work as in every Qt program, such as -platform offscreen\n"
         "or -style fusion.\n"
         "\n"
         "The conversions are read from\n"
         "  " + DefaultConversionsPath() + "\n"
         "that is convert.ini beside the program, or else ../share/brasslark/convert.ini\n"
         "next to the program's folder (where an installed program finds it).\n";
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                         std::ostream& err) {
  WindowCommandLine parsed;
  CLI::App app("", "brasslark");
  // Built for Windows, CLI11 would read every argument that begins with "/"
  // (an absolute path) as an option.
  app.allow_windows_style_options(false);
  app.description(Description);
  app.footer(Footer());
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("brasslark ") + BRASSLARK_VERSION, "Print the version and exit");
  // Without this, an option such as -platform would raise a usage error.
  app.allow_extras();
  // The value after an unknown option counts as a positional: "-platform offscreen" puts
  // "offscreen" into Files, so Files is meaningful only once Qt has removed its options.
  app.add_option("FILE", parsed.Files, "Sample files for the input box");
  // An empty group hides the option from the help.
  app.add_option("--screenshot", parsed.ScreenshotPath)->group("");
  app.add_flag("--screenshot-playing", parsed.ScreenshotPlaying)->group("");
  try {
    // The parser takes the arguments last first.
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::Error& error) {
    // CLI11 prints the answer and returns 0 for help and version; its various error codes all
    // become 2, as for --screenshot without a path.
    parsed.ExitCode = app.exit(error, out, err) == 0 ? ExitDone : ExitUsage;
  }
  return parsed;
}

std::vector<std::string> ArgumentsLeftByQt(const std::vector<std::string>& systemArguments,
                                           const std::vector<char*>& before, int argc, char** argv) {
  std::vector<std::string> left;
  for (int i = 1; i < argc; ++i) {
    // Compares pointers, not text, so repeated arguments stay distinct.
    const auto at = std::find(before.begin(), before.end(), argv[i]);
    const auto index = static_cast<std::size_t>(at - before.begin());
    // With unequal counts the index could name a different argument or lie past the end. With
    // equal counts, an argv entry found at before[2] yields systemArguments[2].
    const bool matched = at != before.end() && systemArguments.size() == before.size();
    left.push_back(matched ? systemArguments[index] : std::string(argv[i]));
  }
  return left;
}

}  // namespace brasslark
