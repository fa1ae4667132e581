#pragma once

#include <cstdint>
#include <vector>

#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"

namespace brasslark {

// Turns the packed data of one file into the whole bytes of its output. The
// settings carry the end marker (EofByte) and the width; only the program
// uses the rest, and only the program logs (the player's own warnings).
using OutputWriter = std::vector<uint8_t> (*)(std::vector<uint8_t> packed, const PlayerSettings& settings,
                                              LogSink& sink);

// The player image, the packed data, the end marker.
std::vector<uint8_t> WriteProgram(std::vector<uint8_t> packed, const PlayerSettings& settings, LogSink& sink);

// The packed data as it is.
std::vector<uint8_t> WriteData(std::vector<uint8_t> packed, const PlayerSettings& settings, LogSink& sink);

// Assembler source: "DB" lines of "$XX" values, CR LF line ends.
std::vector<uint8_t> WriteSourceText(std::vector<uint8_t> packed, const PlayerSettings& settings, LogSink& sink);

}  // namespace brasslark
