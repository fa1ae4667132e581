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
  // Which of the candidate targets the table and codes were made for.
  std::size_t Candidate = 0;
};

// Says which of several encodings of the same stretches of a sample plays
// them best. The encoder's own cost cannot: it counts the misses against each
// candidate's targets, and the candidates' targets differ.
class DeltaJudge {
 public:
  virtual ~DeltaJudge() = default;
  // samples: bytes as the file holds them, in stretches of blockSamples (the
  // last may be short), each of a part of the sample of its own; played: for
  // each candidate, the level every sample plays, in DeltaLevels' sixteenths.
  // The index of the one that plays them best, the first of equals.
  virtual std::size_t Best(std::span<const uint8_t> samples, std::size_t blockSamples,
                           const std::vector<std::vector<int32_t>>& played) = 0;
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

// The same for each of candidates (the same levels, other targets: see
// DeltaLevelsCandidates), on the same stretches of the sample and with the
// same time in all as one: judge picks the table that plays those stretches
// best, which is then finished and searched over the whole sample. As
// deterministic as the judge. candidates holds at least one.
DeltaEncoding EncodeDelta(std::span<const uint8_t> samples, std::span<const DeltaLevels> candidates,
                          DeltaJudge& judge);

}  // namespace brasslark
