#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/ConvertRun.h"
#include "main/converter/FileConversion.h"
#include "main/core/LogSink.h"

namespace brasslark {

// How many inputs one Convert press took, and how many of them it did not
// convert (missing, a folder, too small, refused, its own output or an
// output another input of the run wrote, or a pattern that matched no file,
// which counts as one input).
struct ConvertSummary {
  int Inputs = 0;
  int NotConverted = 0;
};

// Lets a caller follow a running command and stop it between files. Both are
// called on the thread that runs the command.
class ConvertProgress {
 public:
  virtual ~ConvertProgress() = default;
  // done of total files are converted; first called with done 0 before the
  // first file, when the total is known.
  virtual void FilesDone(std::size_t done, std::size_t total) = 0;
  // Asked before each file of a pattern: true ends the command there, with a
  // "Warning: stopped" line in place of the count of processed files.
  virtual bool StopRequested() = 0;
};

// One Convert press of a run: the run's room line, the plan's warnings when
// the run has not said them yet, then the one file named by inputText, or
// every match of the pattern it holds followed by the "N file(s) processed."
// line. A failing file operation throws FileError and ends the command; the
// log keeps its lines.
ConvertSummary ConvertInput(ConvertRun& run, const std::string& inputText, ConvertProgress* progress = nullptr);

// A run of one Convert press: converts the one file named by inputText (as
// the window's input box holds it, untrimmed), or every match of the pattern
// it holds (ConvertInput), with these options and the current conversion and
// ValueMap of conversions.
ConvertSummary RunConvertCommand(const std::string& inputText, const ConvertOptions& options,
                                 const ConversionState& conversions, LogSink& sink,
                                 ConvertProgress* progress = nullptr);

// Converts one input file as a Convert press with these options would, and
// makes its output in memory: nothing is written, options.DestText and
// options.OneFile play no part. Logs the warnings of its plan and the lines
// of that file's conversion, less those about the output file; nothing when
// the file is not converted
// (missing, a folder, too small, refused: the log says why). A failing read
// throws FileError.
std::optional<ConvertedInMemory> ConvertInMemory(const ConvertOptions& options, const ConversionState& conversions,
                                                 const std::string& inputPath, LogSink& sink);

// The file a Convert press of inputText with these options converts first:
// the input text itself, or the first file that a pattern matches, leaving
// out folders and the common output file as the press does. Nothing for a
// pattern that matches no such file.
std::optional<std::string> FirstInputFile(const std::string& inputText, const ConvertOptions& options);

}  // namespace brasslark

namespace brasslark {

// The files a pattern text (holding "*" or "?") converts, in the order it
// converts them: the folder part joined to each matching entry's name.
std::vector<std::string> PatternMatches(const std::string& patternText);

// How many files an input text stands for, counted as a command counts them:
// the entries a pattern matches now (none when its folder cannot be read),
// or 1 for a file.
std::size_t FilesOfInput(const std::string& inputText);

// The warning about a pattern that matches no file (behind "Warning: ").
std::string NoFileMatchesText(const std::string& pattern);

// The log line that follows the error ending a command, after done of total
// files: "Stopped by an error after 2 of 5 file(s)."
std::string StoppedByErrorLine(std::size_t done, std::size_t total);

}  // namespace brasslark
