#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "main/conversions/ConversionState.h"
#include "main/core/StorageWidth.h"

namespace brasslark {

// Output value of every sample byte as it stands in the file: the value map
// with the sign flip folded in, so that each sample costs one lookup.
using SampleValueTable = std::array<uint8_t, 256>;
SampleValueTable MakeSampleValueTable(const ValueMapTable& valueMap, uint8_t signFlip);

// Packed bytes that dataLength samples give. At 4 bits a last sample without
// a partner is left out; at 1 and 2 bits a last, partial group still gives a
// byte.
std::size_t PackedLength(std::size_t dataLength, StorageWidth width);

// Packs the samples into out, which holds PackedLength(samples.size(), width)
// bytes. The first sample of a group lands in the lowest bits; values are
// shifted and ORed without masking. Positions of a last group that lie beyond
// the samples count as value 0.
void PackSamples(std::span<const uint8_t> samples, const SampleValueTable& table, StorageWidth width,
                 std::span<uint8_t> out);

// The end marker the player watches for: the highest byte value from 255 down
// to 1 that the packed data never holds, or nothing when every one occurs.
std::optional<uint8_t> FreeEndMarker(std::span<const uint8_t> packed);

// Whether some group of samples packs into the byte 255 with this value map
// at this width (whatever the sign flip, which only reorders the map). The end
// marker is searched from 255 down, so when no group can give 255, 255 is the
// marker of any packed data and the data need not be searched.
bool CanPackAllOnes(const ValueMapTable& valueMap, StorageWidth width);

}  // namespace brasslark
