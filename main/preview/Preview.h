#pragma once

#include <string>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// A packed data file has no player of its own: the conversion, width and
// speed it was made for stand in.
struct DataFileSettings {
  const TConversion* Conversion = nullptr;
  StorageWidth BitsPerSample = StorageWidth::Bits8;
  std::string SpeedText = SpeedHexText(DefaultSpeed);
};

struct PreviewOptions {
  std::string InputPath;
  std::string OutputPath;
  int Loops = 1;
  // Set for a packed data file; a program brings its own settings.
  const DataFileSettings* Data = nullptr;
};

// Renders what the Plus/4 plays from a program this tool wrote (or from a
// packed data file) into a 16-bit mono WAVE file at 44,100 Hz, written in one
// piece. Reports through sink; throws AudioError or FileError with the user's
// words, and writes nothing then.
void RunPreview(const PreviewOptions& options, LogSink& sink);

}  // namespace brasslark
