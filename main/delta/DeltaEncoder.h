#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "main/delta/DeltaLevels.h"
#include "main/player/DeltaTable.h"

namespace brasslark {

// The tables the encoder designs have a state for every level and every code
// that may lead to it: state level × 4 + code. So the four moves out of a
// state may depend on the direction just taken. Each state's moves name the
// level each code goes to; the state reached is that level with that code.
struct DeltaMoves {
  int Levels = 0;
  std::vector<std::array<uint8_t, DeltaCodes>> To;  // per state, per code: a level index
};

// The player's table for moves over levels, starting from start.
DeltaTable DeltaTableOf(const DeltaMoves& moves, const DeltaLevels& levels, uint8_t start);

// One file's delta program data: its table and its codes.
struct DeltaEncoding {
  DeltaTable Table;
  std::vector<uint8_t> Codes;
  int64_t Cost = 0;  // summed squared error, sixteenths of a level step squared
};

// Designs a table for the samples (bytes as the file holds them, mapped
// through levels) and finds the codes that play them best through it. The
// table begins with the best fixed set of four moves, is redesigned state by
// state for the samples that follow each state, then improved one move at a
// time while the exact cost falls; the codes are the exact search's over the
// whole sample, from a start the path also ends in, so that the player's
// restart plays on seamlessly. The same samples give the same table and codes
// on every run and machine: integer sums only, one thread.
DeltaEncoding EncodeDelta(std::span<const uint8_t> samples, const DeltaLevels& levels);

}  // namespace brasslark
