#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "main/delta/DeltaEncoder.h"

namespace brasslark {

// Judges the delta encoder's candidates by how they sound: each candidate's
// levels, held for a value's period behind the machine's output stage, against
// the samples themselves (HeldOutputComparison), the highest mean of the
// 0-3 kHz, 0-5 kHz and A-weighted figures winning. The measure the level
// choice ranks its candidates by, so the delta player's choice agrees with
// what the preview's figures say.
class DeltaSoundJudge : public DeltaJudge {
 public:
  // signFlip: the flip the samples' bytes carry; valueRate: the rate the
  // player plays them at.
  DeltaSoundJudge(uint8_t signFlip, double valueRate);

  std::size_t Best(std::span<const uint8_t> samples, std::size_t blockSamples,
                   const std::vector<std::vector<int32_t>>& played) override;

 private:
  uint8_t signFlip_;
  double valueRate_;
};

}  // namespace brasslark
