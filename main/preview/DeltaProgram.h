#pragma once

#include <cstdint>
#include <span>

#include "main/player/DeltaPlayerImage.h"
#include "main/preview/PlayedValues.h"

namespace brasslark {

// A delta program this tool wrote, as the machine sees it once loaded.
struct RecognizedDeltaProgram {
  uint8_t SpeedByte = 0;
  DeltaLayout Layout{};
};

// Recognises a delta program from its bytes: its code must match byte for
// byte what this tool emits, with the speed byte, the start state and the
// data's place taken from the file, and the file must end where the data
// does, on a page boundary. Returns false for any other file.
bool RecognizeDeltaProgram(std::span<const uint8_t> file, RecognizedDeltaProgram& program);

// The values the recognised program plays in one pass through its data: each
// code moves the state through the successor table the file holds, and the
// state's byte of the level table the file holds goes to $FF11, as the
// loop's own reads do.
PlayerRun DeltaProgramRun(std::span<const uint8_t> file, const RecognizedDeltaProgram& program);

}  // namespace brasslark
