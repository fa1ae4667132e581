#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "main/delta/DeltaLevels.h"
#include "main/player/DeltaTable.h"

namespace brasslark {

// The squared error of every state of a table against every sample byte, in
// sixteenths of a level step squared: what the search adds up.
class DeltaErrors {
 public:
  DeltaErrors(const DeltaTable& table, const DeltaLevels& levels);
  const int32_t* Row(uint8_t sample) const { return &errors_[std::size_t{sample} * states_]; }
  int States() const { return states_; }

 private:
  int states_;
  std::vector<int32_t> errors_;
};

// A path through a table: the state it starts from, the code of every
// sample, the state each code leads to, and the summed squared error of those
// states' levels.
struct DeltaPath {
  uint8_t Start = 0;  // the state before the first code
  std::vector<uint8_t> Codes;
  std::vector<uint8_t> States;
  int64_t Cost = 0;
};

// The exact search (Viterbi) for the codes whose states follow the samples
// with the least summed squared error. Without a start state the path may
// begin from any state;
// with one, it begins there, and with endAtStart it must also end there, so
// that the player's restart goes on as the path went. Ties go to the lowest
// state. No path: nothing (a table where the start cannot come back to
// itself in as many steps). Integer sums only: the same on every machine.
std::optional<DeltaPath> SearchDeltaPath(const DeltaTable& table, const DeltaErrors& errors,
                                         std::span<const uint8_t> samples, std::optional<uint8_t> start,
                                         bool endAtStart);

// The least summed squared error of any path from any start, without the
// path: the measure the table design compares tables by.
int64_t DeltaPathCost(const DeltaTable& table, const DeltaErrors& errors, std::span<const uint8_t> samples);

// The cost of the codes played from the table's start: the sum the player's
// levels give, for checking a path.
int64_t DeltaCodesCost(const DeltaTable& table, const DeltaErrors& errors, std::span<const uint8_t> samples,
                       std::span<const uint8_t> codes);

}  // namespace brasslark
