#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"
#include "main/player/DisplayTexts.h"
#include "main/player/PlayerOptions.h"
#include "main/preview/PlayedValues.h"
#include "main/preview/PreviewRenderer.h"

namespace brasslark {

// A packed data file has no player of its own: the conversion, width and
// speed it was made for stand in.
struct DataFileSettings {
  const TConversion* Conversion = nullptr;
  StorageWidth BitsPerSample = StorageWidth::Bits8;
  std::string SpeedText = DefaultSpeedText();
};

struct PreviewOptions {
  std::string InputPath;
  std::string OutputPath;  // empty for PreviewSound, which writes nothing
  int Loops = 1;
  // Set for a packed data file; a program brings its own settings.
  const DataFileSettings* Data = nullptr;
};

// Renders what the Plus/4 plays from a program this tool wrote (or from a
// packed data file) into a 16-bit mono WAVE file at 44,100 Hz, written in one
// piece. Reports through sink; throws AudioError or FileError with the user's
// words, and writes nothing then.
void RunPreview(const PreviewOptions& options, LogSink& sink);

// What RunPreview writes, rendered without writing anything: reads the input,
// logs what it plays, and renders it. Throws as RunPreview does.
RenderedPreview PreviewSound(const PreviewOptions& options, LogSink& sink);

// The steps that every preview shares, so that whatever renders a program
// renders it as the preview command does:

// The values a program this tool wrote plays, with its "Program: " line in the
// log. Throws AudioError naming path for any other file, and for a program
// whose data holds no end marker.
PlayerRun ProgramPlayerRun(std::span<const uint8_t> program, const std::string& path, LogSink& sink);

// Renders loops passes of run (RenderPreview) with a "Warning: " line for each
// sound control byte that plays as silence. Throws AudioError naming path
// when run holds no values; a stop requested through stop ends it with
// WorkStopped (RenderPreview).
RenderedPreview RenderPlayerRun(const PlayerRun& run, int loops, const std::string& path, LogSink& sink,
                                std::stop_token stop = {});

}  // namespace brasslark
