#pragma once

#include <string>
#include <vector>

namespace brasslark {

// The input for files dropped onto the window: one file names itself;
// several files of one folder give that folder and a pattern that converts
// exactly them, or the first file when no pattern does. Patterns tried: the
// names' longest common start and end around one "*" ("take*.wav"), then,
// for names of one length, "?" wherever they differ ("take?.wav"). Paths
// are the file system's bytes, as full paths.
struct DroppedFilesInput {
  std::string Text;  // for the input box
  // Empty when Text converts every dropped file; else a warning naming how
  // many were taken and left out, and why.
  std::string LeftOut;
};

DroppedFilesInput InputForDroppedFiles(const std::vector<std::string>& paths);

}  // namespace brasslark
