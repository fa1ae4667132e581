#include "main/converter/Packing.h"

#include <bitset>

namespace brasslark {

namespace {

// One group of SamplesPerByte samples per output byte, each value in its own
// bit field. Kept free of calls and allocations: it runs once per sample.
template <int Bits>
void PackGroups(const uint8_t* samples, std::size_t count, const SampleValueTable& table, uint8_t* out) {
  constexpr std::size_t perByte = 8 / Bits;
  const std::size_t fullGroups = count / perByte;
  for (std::size_t group = 0; group < fullGroups; ++group, samples += perByte) {
    unsigned byte = 0;
    for (std::size_t k = 0; k < perByte; ++k) byte |= static_cast<unsigned>(table[samples[k]]) << (k * Bits);
    *out++ = static_cast<uint8_t>(byte);
  }
  const std::size_t rest = count % perByte;
  if (rest == 0) return;
  unsigned byte = 0;
  for (std::size_t k = 0; k < rest; ++k) byte |= static_cast<unsigned>(table[samples[k]]) << (k * Bits);
  *out = static_cast<uint8_t>(byte);
}

}  // namespace

SampleValueTable MakeSampleValueTable(const ValueMapTable& valueMap, uint8_t signFlip) {
  SampleValueTable table{};
  for (unsigned sample = 0; sample < 256; ++sample) table[sample] = valueMap[sample ^ signFlip];
  return table;
}

std::size_t PackedLength(std::size_t dataLength, StorageWidth width) {
  const auto perByte = static_cast<std::size_t>(SamplesPerByte(width));
  if (width == StorageWidth::Bits4) return dataLength / 2;
  return (dataLength + perByte - 1) / perByte;
}

void PackSamples(std::span<const uint8_t> samples, const SampleValueTable& table, StorageWidth width,
                 std::span<uint8_t> out) {
  switch (width) {
    case StorageWidth::Bits1:
      PackGroups<1>(samples.data(), samples.size(), table, out.data());
      return;
    case StorageWidth::Bits2:
      PackGroups<2>(samples.data(), samples.size(), table, out.data());
      return;
    case StorageWidth::Bits4:
      // A trailing sample without a partner is left out.
      PackGroups<4>(samples.data(), samples.size() & ~std::size_t{1}, table, out.data());
      return;
    case StorageWidth::Bits8:
      PackGroups<8>(samples.data(), samples.size(), table, out.data());
      return;
  }
}

std::optional<uint8_t> FreeEndMarker(std::span<const uint8_t> packed) {
  std::array<bool, 256> used{};
  for (uint8_t byte : packed) used[byte] = true;
  for (int value = 255; value >= 1; --value) {
    if (!used[value]) return static_cast<uint8_t>(value);
  }
  return std::nullopt;
}

bool CanPackAllOnes(const ValueMapTable& valueMap, StorageWidth width) {
  // Every value of the map can stand at every place of a group; places of a
  // last group beyond the samples hold 0.
  std::bitset<256> values;
  values.set(0);
  for (const uint8_t value : valueMap) values.set(value);
  // The bytes that the places so far can make, ORed as packing does.
  std::bitset<256> reachable;
  reachable.set(0);
  const int bits = BitsOf(width);
  for (int place = 0; place < SamplesPerByte(width); ++place) {
    std::bitset<256> next;
    for (unsigned byte = 0; byte < 256; ++byte) {
      if (!reachable[byte]) continue;
      for (unsigned value = 0; value < 256; ++value) {
        if (values[value]) next.set((byte | value << (place * bits)) & 0xFF);
      }
    }
    reachable = next;
  }
  return reachable[255];
}

}  // namespace brasslark
