#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// What the machine plays for one input: the program a Convert press would
// write for it, rendered as the preview command renders that program file.
struct ProgramSound {
  std::string InputPath;
  // The input as prepared: the samples the program packs, 8-bit unsigned
  // (128 is silence), in playing order.
  std::vector<uint8_t> Prepared;
  // The samples of the input behind Prepared that the program has no room
  // for (cut to fit), at the same rate; 0 when it holds the whole input.
  int64_t SamplesCut = 0;
  // The CPU cycle at which each played value starts, counted as the preview
  // counts them (ValueStartCycles), and as the last entry where the pass
  // ends. Value k plays sample k of Prepared.
  std::vector<int64_t> ValueStarts;
  // The TED's output for one pass through the data: mono, PreviewRate.
  std::vector<int16_t> Output;
};

// The sound of the first input of inputText (FirstInputFile) as a program:
// whatever output kind options name, the machine plays a program, so the
// program that a Convert press with options.Kind = OutputKind::Program would
// write is made in memory (ConvertInMemory) and rendered once through
// (ProgramPlayerRun, RenderPlayerRun). Logs what both log; nothing when no
// input file is converted (the log says why). A failing read throws
// FileError, a program that cannot be played AudioError. A stop requested
// through stop ends it with WorkStopped within a few milliseconds of the
// render's steps, or once the conversion in memory is done.
std::optional<ProgramSound> RenderProgramSound(const std::string& inputText, ConvertOptions options,
                                               const ConversionState& conversions, LogSink& sink,
                                               std::stop_token stop = {});

}  // namespace brasslark
