#include "main/converter/ConvertCommand.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <string>
#include <vector>

#include "main/converter/FileConversion.h"
#include "main/converter/OutputNames.h"
#include "main/converter/Packing.h"
#include "main/core/FileError.h"

namespace brasslark {

namespace {

bool IsPattern(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Only "*" and "?" are wildcards: a "[" or "\" in a name stands for itself.
std::string WithLiteralBrackets(const std::string& pattern) {
  std::string result;
  for (char c : pattern) {
    if (c == '[') {
      result += "[[]";
    } else {
      result.push_back(c);
    }
  }
  return result;
}

// Every entry of folder (the current folder when empty) whose name matches the
// pattern, "." and ".." and folders included, sorted by name so that a run
// converts in the same order every time. All matches are collected before the
// first is converted, so outputs written into the folder are not picked up.
// A folder that does not exist has no matches.
std::vector<std::string> MatchingEntries(const std::string& folder, const std::string& namePattern) {
  const std::string pattern = WithLiteralBrackets(namePattern);
  const std::string folderPath = folder.empty() ? std::string(".") : folder;
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderPath.c_str()), ::closedir);
  if (!dir) {
    if (errno == ENOENT || errno == ENOTDIR) return names;
    throw FileErrorFor(errno, folderPath);
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) break;
    if (::fnmatch(pattern.c_str(), entry->d_name, FNM_NOESCAPE) == 0) names.emplace_back(entry->d_name);
  }
  if (errno != 0) throw FileErrorFor(errno, folderPath);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::string> PatternMatches(const std::string& patternText) {
  const std::string folder = FolderPart(patternText);
  std::vector<std::string> paths = MatchingEntries(folder, patternText.substr(folder.size()));
  for (std::string& path : paths) path.insert(0, folder);
  return paths;
}

void RunConvertCommand(const ConvertOptions& options, const ConversionState& conversions, LogSink& sink,
                       ConvertProgress* progress) {
  ConvertRun run{options, conversions, sink, {}, {}, CanPackAllOnes(conversions.ValueMap, options.BitsPerSample)};
  const std::string& text = options.InputText;
  if (!IsPattern(text)) {
    if (progress) progress->FilesDone(0, 1);
    FileConversion(run, text).ConvertFile();
    if (progress) progress->FilesDone(1, 1);
    return;
  }
  const std::string folder = FolderPart(text);
  const std::vector<std::string> names = MatchingEntries(folder, text.substr(folder.size()));
  const std::size_t total = names.size();
  for (std::size_t done = 0; done < total; ++done) {
    if (progress) {
      progress->FilesDone(done, total);
      if (progress->StopRequested()) {
        sink.Log("Warning: stopped by the user after " + std::to_string(done) + " of " + std::to_string(total) +
                 " file(s).");
        return;
      }
    }
    FileConversion(run, folder + names[done]).ConvertFile();
  }
  if (progress) progress->FilesDone(total, total);
  sink.Log(std::to_string(total) + " file(s) processed.");
}

}  // namespace brasslark
