#pragma once

#include <cstdint>
#include <string>

#include "main/conversions/Conversion.h"
#include "main/converter/ConvertOptions.h"

namespace brasslark {

// How many sample bytes of one input the chosen output keeps, whatever the
// input. Packed data and source text keep MaxDataLength. A program keeps what
// fits in its machine's memory (below ProgramLimitOf(machine)) behind the
// player's code and the conversion's tables at the chosen width, with the end
// marker's byte behind the data.
int32_t SamplesKept(const ConvertOptions& options, const TConversion& conversion);

// The line a Convert press begins with: how much of a sample the output keeps
// (samplesKept, as SamplesKept gives it), in samples and, at the speed of the
// speed text, in seconds. "Room: a Plus/4 program at 8 bits holds 60,648
// samples, 8.76 seconds at speed $80 (6,926 Hz)."
std::string RoomLine(const ConvertOptions& options, int32_t samplesKept);

// What one input's cut to samplesKept of its dataLength samples means, at the
// speed it plays with: for a program, the seconds its machine holds and what
// would keep more; for packed data and source text, the seconds kept and
// dropped. Texts of "Warning: " lines.
std::string ProgramCutWarning(const ConvertOptions& options, const TConversion& conversion, uint8_t speedByte,
                              int64_t dataLength, int32_t samplesKept);
std::string DataCutWarning(const ConvertOptions& options, uint8_t speedByte, int64_t dataLength,
                           int32_t samplesKept);

}  // namespace brasslark
