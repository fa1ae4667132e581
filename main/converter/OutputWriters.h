#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/converter/SourceDialects.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"

namespace brasslark {

// What a writer is told besides the packed data. The player's settings carry
// the end marker (EofByte) and the width for every kind; only the program
// uses the rest. Source text is written in its block's syntax, with its
// heading and labels.
struct OutputFacts {
  PlayerSettings Player;
  SourceBlock Source;
};

// Appends the whole bytes of one file's output, made from its packed data, to
// output; a batch hands every file the same output buffer, so that its memory
// is asked for once. Only the program logs (the player's own warnings).
using OutputWriter = void (*)(std::span<const uint8_t> packed, const OutputFacts& facts, LogSink& sink,
                              std::vector<uint8_t>& output);

// The player image, the packed data, the end marker.
void WriteProgram(std::span<const uint8_t> packed, const OutputFacts& facts, LogSink& sink,
                  std::vector<uint8_t>& output);

// The packed data as it is.
void WriteData(std::span<const uint8_t> packed, const OutputFacts& facts, LogSink& sink,
               std::vector<uint8_t>& output);

// Assembler source: in the db syntax, "DB" lines of "$XX" values, CR LF line
// ends; in another, what its assembler reads (WriteSourceBlock).
void WriteSourceText(std::span<const uint8_t> packed, const OutputFacts& facts, LogSink& sink,
                     std::vector<uint8_t>& output);

}  // namespace brasslark
