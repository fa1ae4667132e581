#pragma once

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// How many inputs one Convert press took, and how many of them it did not
// convert (missing, a folder, too small, refused, its own output, or a
// pattern that matched no file, which counts as one input).
struct ConvertSummary {
  int Inputs = 0;
  int NotConverted = 0;
};

// One Convert press: converts the one file named by options.InputText, or every
// match of the pattern it holds followed by the "N file(s) processed." line.
// Uses the current conversion and ValueMap of conversions. A failing file
// operation throws FileError and ends the command; the log keeps its lines.
ConvertSummary RunConvertCommand(const ConvertOptions& options, const ConversionState& conversions,
                                 LogSink& sink);

}  // namespace brasslark
