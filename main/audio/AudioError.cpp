/*
 * Stops a command whose output path leads to its own input, and returns quietly for two different
 * files.
 */
#include "main/audio/AudioError.h"

#include "main/core/Files.h"

namespace brasslark {

void RefuseOutputOverInput(const std::string& inputPath, const std::string& outputPath) {
  if (!IsSameFile(inputPath, outputPath)) return;
  throw AudioError("Cannot write " + outputPath + ": it is the input file " + inputPath +
                   "; name another output.");
}

}  // namespace brasslark
