#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"

namespace brasslark {

// Appends the whole bytes of one file's output, made from its packed data, to
// output; a batch hands every file the same output buffer, so that its memory
// is asked for once. The settings carry the end marker (EofByte) and the
// width; only the program uses the rest, and only the program logs (the
// player's own warnings).
using OutputWriter = void (*)(std::span<const uint8_t> packed, const PlayerSettings& settings, LogSink& sink,
                              std::vector<uint8_t>& output);

// The player image, the packed data, the end marker.
void WriteProgram(std::span<const uint8_t> packed, const PlayerSettings& settings, LogSink& sink,
                  std::vector<uint8_t>& output);

// The packed data as it is.
void WriteData(std::span<const uint8_t> packed, const PlayerSettings& settings, LogSink& sink,
               std::vector<uint8_t>& output);

// Assembler source: "DB" lines of "$XX" values, CR LF line ends.
void WriteSourceText(std::span<const uint8_t> packed, const PlayerSettings& settings, LogSink& sink,
                     std::vector<uint8_t>& output);

}  // namespace brasslark
