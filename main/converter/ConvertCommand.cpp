#include "main/converter/ConvertCommand.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/converter/FileConversion.h"
#include "main/converter/RunPlan.h"
#include "main/core/FileError.h"
#include "main/core/Files.h"
#include "main/core/PathParts.h"
#include "main/platform/FileSystem.h"
#include "main/platform/NamePattern.h"

namespace brasslark {

namespace {

bool IsPattern(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// One entry of a pattern's folder, of the kind its listing tells.
struct MatchedEntry {
  std::string Name;
  platform::EntryKind Kind;
  friend bool operator<(const MatchedEntry& one, const MatchedEntry& other) { return one.Name < other.Name; }
};

// Every entry of folder (the current folder when empty) whose name matches the
// pattern, "." and ".." and folders included, sorted by name so that a run
// converts in the same order every time. All matches are collected before the
// first is converted, so outputs written into the folder are not picked up.
// A folder that does not exist has no matches. A temporary file left beside
// an output by a run that was killed outright is no input and not counted.
std::vector<MatchedEntry> MatchingEntries(const std::string& folder, const std::string& namePattern) {
  const platform::NamePattern pattern(namePattern);
  const std::string folderPath = folder.empty() ? std::string(".") : folder;
  std::vector<MatchedEntry> entries;
  const platform::SystemError error =
      platform::ListFolder(folderPath, [&](const char* name, platform::EntryKind kind) {
        if (pattern.Matches(name) && !IsTemporaryFileName(name)) entries.push_back({name, kind});
      });
  if (error.Is(platform::Cause::NotFound)) return {};
  if (error) throw FileErrorFor(error, folderPath);
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A pattern may match the common file that the press appends to.
bool IsCommonOutput(const ConvertOptions& options, const std::string& path) {
  return options.OneFile && IsSameFile(path, options.DestText);
}

}  // namespace

std::vector<std::string> PatternMatches(const std::string& patternText) {
  const std::string folder = FolderPart(patternText);
  std::vector<std::string> paths;
  for (const MatchedEntry& entry : MatchingEntries(folder, patternText.substr(folder.size()))) {
    paths.push_back(folder + entry.Name);
  }
  return paths;
}

std::size_t FilesOfInput(const std::string& inputText) {
  if (!IsPattern(inputText)) return 1;
  try {
    return PatternMatches(inputText).size();
  } catch (const FileError&) {
    return 0;
  }
}

std::string NoFileMatchesText(const std::string& pattern) { return "no file matches " + pattern + "."; }

std::string StoppedByErrorLine(std::size_t done, std::size_t total) {
  return "Stopped by an error after " + std::to_string(done) + " of " + std::to_string(total) + " file(s).";
}

ConvertSummary ConvertInput(ConvertRun& run, const std::string& inputText, ConvertProgress* progress) {
  LogSink& sink = run.Sink;
  sink.Log(run.Plan.RoomLine);
  SayPlanWarnings(run);
  ConvertSummary summary;
  const auto convert = [&](const std::string& path, std::optional<InputFile> input) {
    ++summary.Inputs;
    if (!ConvertFile(run, path, std::move(input))) ++summary.NotConverted;
  };
  const std::string& text = inputText;
  if (!IsPattern(text)) {
    if (progress) progress->FilesDone(0, 1);
    convert(text, InputFile::OpenIfExists(text));
    if (progress) progress->FilesDone(1, 1);
    return summary;
  }
  const std::string folder = FolderPart(text);
  const std::vector<MatchedEntry> entries = MatchingEntries(folder, text.substr(folder.size()));
  const std::size_t total = entries.size();
  const Destination& destination = run.Plan.Output;
  const bool oneFile = destination.Kind == DestinationKind::CommonFile;
  int matchedFiles = 0;
  for (std::size_t done = 0; done < total; ++done) {
    if (progress) {
      progress->FilesDone(done, total);
      if (progress->StopRequested()) {
        sink.Warn("stopped by the user after " + std::to_string(done) + " of " + std::to_string(total) +
                 " file(s).");
        return summary;
      }
    }
    const MatchedEntry& entry = entries[done];
    const std::string path = folder + entry.Name;
    // Folders match too ("." and ".." among them) and are counted, but hold
    // no samples of their own. A folder the listing names is not opened;
    // anything else is opened once, and what the open file tells is used
    // from then on.
    if (entry.Kind == platform::EntryKind::Folder) continue;
    std::optional<InputFile> input = InputFile::OpenIfExists(path);
    if (!input && FolderExists(path)) continue;
    ++matchedFiles;
    if (oneFile && input && input->IsSameFileAs(destination.Text)) {
      sink.Warn(path + " is the common output file of this run; it is not read as an input.");
      continue;
    }
    convert(path, std::move(input));
  }
  if (progress) progress->FilesDone(total, total);
  if (matchedFiles == 0) {
    sink.Warn(NoFileMatchesText(text));
    summary = {1, 1};
  }
  sink.Log(std::to_string(total) + " file(s) processed.");
  return summary;
}

ConvertSummary RunConvertCommand(const std::string& inputText, const ConvertOptions& options,
                                 const ConversionState& conversions, LogSink& sink, ConvertProgress* progress) {
  const RunPlan plan = RunFor(options, conversions);
  ConvertRun run(plan, sink);
  return ConvertInput(run, inputText, progress);
}

std::optional<ConvertedInMemory> ConvertInMemory(const ConvertOptions& options, const ConversionState& conversions,
                                                 const std::string& inputPath, LogSink& sink) {
  const RunPlan plan = RunFor(options, conversions, OutputTarget::Memory);
  ConvertRun run(plan, sink);
  SayPlanWarnings(run);
  return ConvertFileInMemory(run, inputPath, InputFile::OpenIfExists(inputPath));
}

std::optional<std::string> FirstInputFile(const std::string& inputText, const ConvertOptions& options) {
  const std::string& text = inputText;
  if (!IsPattern(text)) return text;
  for (const std::string& path : PatternMatches(text)) {
    if (!FolderExists(path) && !IsCommonOutput(options, path)) return path;
  }
  return std::nullopt;
}

}  // namespace brasslark
