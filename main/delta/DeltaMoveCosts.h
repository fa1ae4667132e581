#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "main/delta/DeltaEncoder.h"
#include "main/delta/DeltaSearch.h"

namespace brasslark {

// How many tables MoveCosts weighs at once.
inline constexpr int MoveLanes = 8;

// The least summed squared error (DeltaPathCost, any start) of the tables
// that moves gives when the move of one state and code goes to each of
// levels instead, all eight in one pass over the samples: the search for
// each runs in a lane of its own over the same samples and the same other
// moves. Exact, in whole numbers; on a processor with AVX2 the lanes are one
// register, elsewhere the same sums run in narrower steps and give the same
// figures (in two registers of four lanes on a processor without it).
std::array<int64_t, MoveLanes> MoveCosts(const DeltaMoves& moves, int state, int code,
                                         const std::array<uint8_t, MoveLanes>& levels, const DeltaErrors& errors,
                                         std::span<const uint8_t> samples);

}  // namespace brasslark
