#pragma once

#include <cstdint>
#include <string>

#include "main/conversions/Conversion.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/RunPlan.h"
#include "main/core/StorageWidth.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

// How many sample bytes of one input the chosen output keeps, whatever the
// input. Packed data and source text keep MaxDataLength. A program keeps what
// fits in its machine's memory (below ProgramLimitOf(machine)) behind the
// player's code and the conversion's tables at the chosen width, with the end
// marker's byte behind the data.
int32_t SamplesKept(OutputKind kind, StorageWidth width, TargetMachine machine, const TConversion& conversion);
// The same for either player: a program with the delta player keeps four
// samples a data byte behind its player and tables, up to the limit.
int32_t SamplesKept(OutputKind kind, const PlayerCode& player, TargetMachine machine, const TConversion& conversion);

// The line a Convert press begins with: how much of a sample the output keeps
// (plan.SamplesKept), in samples and, at the speed of the speed text, in
// seconds. "Room: a Plus/4 program at 8 bits holds 60,648 samples, 8.76
// seconds at speed $80 (6,926 Hz)."
std::string RoomLine(const RunPlan& plan);

// What one input's cut to plan.SamplesKept of its dataLength samples means,
// at the speed it plays with: for a program, the seconds its machine holds
// and what would keep more; for packed data and source text, the seconds
// kept and dropped. Texts of "Warning: " lines.
std::string ProgramCutWarning(const RunPlan& plan, uint8_t speedByte, int64_t dataLength);
std::string DataCutWarning(const RunPlan& plan, uint8_t speedByte, int64_t dataLength);

}  // namespace brasslark
