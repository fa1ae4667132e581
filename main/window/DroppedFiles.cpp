/*
 * Turns a list of dropped paths into one text for the input box. The distinct paths are sorted,
 * their names within the common folder give one or two candidate patterns, and each candidate is
 * tried against the disk. The first whose matches are exactly the dropped files wins; otherwise
 * the first path is used, with a warning.
 */
#include "main/window/DroppedFiles.h"

#include <algorithm>
#include <optional>

#include "main/converter/ConvertCommand.h"
#include "main/core/PathParts.h"

namespace brasslark {

namespace {

// names must not be empty. "take1.wav" and "take12.wav" share the start "take1" and the end
// ".wav", which gives "take1*.wav".
std::string OneStarPattern(const std::vector<std::string>& names) {
  const std::size_t limit =
      std::min_element(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() < b.size();
      })->size();
  std::size_t start = 0;
  while (start < limit && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
           return name[start] == names.front()[start];
         })) {
    ++start;
  }
  std::size_t end = 0;
  // Counting start in keeps the two parts from overlapping in the shortest name: "aa" and "aaa"
  // give "aa*", not "aa*aa", which would need four characters.
  while (start + end < limit && std::all_of(names.begin(), names.end(), [&](const std::string& name) {
           return name[name.size() - 1 - end] == names.front()[names.front().size() - 1 - end];
         })) {
    ++end;
  }
  const std::string& first = names.front();
  return first.substr(0, start) + "*" + first.substr(first.size() - end);
}

// Gives nothing when the lengths differ, since each "?" stands for one place. A place once set to
// "?" stays so for the remaining names.
std::optional<std::string> QuestionMarkPattern(const std::vector<std::string>& names) {
  std::string pattern = names.front();
  for (const std::string& name : names) {
    if (name.size() != pattern.size()) return std::nullopt;
    for (std::size_t k = 0; k < name.size(); ++k) {
      if (name[k] != pattern[k]) pattern[k] = '?';
    }
  }
  return pattern;
}

}  // namespace

DroppedFilesInput InputForDroppedFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> dropped = paths;
  std::sort(dropped.begin(), dropped.end());
  dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
  // One file dropped twice counts as one here, and an empty list gives an empty text.
  if (dropped.size() < 2) return {paths.empty() ? std::string() : paths.front(), {}};
  // The input box holds one input: the first file stands for the others.
  const auto firstOnly = [&](const std::string& reason) {
    // The file kept is the first as dropped, not the first in sorted order.
    return DroppedFilesInput{paths.front(), "took 1 of " + std::to_string(dropped.size()) +
                                                " dropped files as the input and left out " +
                                                std::to_string(dropped.size() - 1) +
                                                ": the input is one file at a time, or a pattern " + reason};
  };
  const std::string folder = FolderPart(paths.front());
  std::vector<std::string> names;
  for (const std::string& path : paths) {
    if (FolderPart(path) != folder) return firstOnly("for files of one folder.");
    names.push_back(path.substr(folder.size()));
  }

  std::vector<std::string> candidates = {OneStarPattern(names)};
  if (const auto questionMarks = QuestionMarkPattern(names)) candidates.push_back(*questionMarks);
  for (const std::string& candidate : candidates) {
    // A pattern needs a wildcard; names that are all one name need none.
    if (candidate.find_first_of("*?") == std::string::npos) continue;
    // With take1.wav and take2.wav dropped beside a take10.wav, "take*.wav" matches three files
    // and is refused, while "take?.wav" matches just the two. The comparison minds order, hence
    // the sorting above.
    if (PatternMatches(folder + candidate) == dropped) return {folder + candidate, {}};
  }
  return firstOnly("when their names allow one, and no pattern converts just these files.");
}

}  // namespace brasslark
