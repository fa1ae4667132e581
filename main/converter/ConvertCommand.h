#pragma once

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// One Convert press: converts the one file named by options.InputText, or every
// match of the pattern it holds followed by the "N file(s) processed." line.
// Uses the current conversion and ValueMap of conversions. A failing file
// operation throws FileError and ends the command; the log keeps its lines.
void RunConvertCommand(const ConvertOptions& options, const ConversionState& conversions,
                       LogSink& sink);

}  // namespace brasslark
