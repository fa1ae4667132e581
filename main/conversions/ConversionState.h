#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/LogSink.h"
#include "main/core/StorageWidth.h"

namespace brasslark {

using ValueMapTable = std::array<uint8_t, 256>;

// Enabled and checked states of the four storage-width buttons after a
// conversion became current. The 8-bit button is always enabled.
struct WidthButtons {
  bool Bits1Enabled = true;
  bool Bits2Enabled = true;
  bool Bits4Enabled = true;
  StorageWidth CheckedBits = StorageWidth::Bits8;

  bool operator==(const WidthButtons&) const = default;
};

// The narrowest width whose values 0 .. 2^bits - 1 hold count values.
StorageWidth NarrowestWidth(int count);
WidthButtons WidthButtonsFor(int count);

// The loaded definitions and the current conversion: what the window owns for
// the whole run and what each Convert press reads.
class ConversionState {
 public:
  std::vector<TConversion> Conversions;  // entries 1..ConversionCount() as 0..n-1
  int ConversionIndex = 0;               // 1-based; 0 before the first selection
  ValueMapTable ValueMap{};              // never cleared, only overwritten

  int ConversionCount() const { return static_cast<int>(Conversions.size()); }

  // Entry k (1-based); the empty definition when k lies beyond the loaded ones,
  // as entry 1 does after an empty definitions file.
  const TConversion& ConversionAt(int k) const;
  const TConversion& CurrentConversion() const { return ConversionAt(ConversionIndex); }

  // Makes definition k current: rebuilds ValueMap from its ranges line, logs
  // "Using conversion #k: N values", shows "Could not evaluate: ..." messages
  // for unreadable runs, and returns the width buttons' new states.
  WidthButtons SelectConversion(int k, LogSink& sink);
};

}  // namespace brasslark
