#include "main/converter/Packing.h"

#include <bitset>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BRASSLARK_WIDE_LOOKUP 1
#endif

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

#ifdef BRASSLARK_WIDE_LOOKUP
// At 8 bits each output byte is one sample's value, and a batch of whole
// files spends most of its own time here: a processor that can look up 64
// bytes at once in a 256-byte table (AVX-512 VBMI) does so, ten times
// faster than a byte at a time. Returns how many samples it packed, a whole
// number of 64; the rest is left to the byte-wise loop.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t LookUp64AtOnce(const uint8_t* samples,
                                                                                 std::size_t count,
                                                                                 const SampleValueTable& table,
                                                                                 uint8_t* out) {
  const __m512i first = _mm512_loadu_si512(table.data());
  const __m512i second = _mm512_loadu_si512(table.data() + 64);
  const __m512i third = _mm512_loadu_si512(table.data() + 128);
  const __m512i fourth = _mm512_loadu_si512(table.data() + 192);
  std::size_t done = 0;
  for (; done + 64 <= count; done += 64) {
    const __m512i bytes = _mm512_loadu_si512(samples + done);
    // Each lookup takes the low 7 bits of every byte; the top bit picks
    // which half of the table the value comes from.
    const __m512i low = _mm512_permutex2var_epi8(first, bytes, second);
    const __m512i high = _mm512_permutex2var_epi8(third, bytes, fourth);
    _mm512_storeu_si512(out + done, _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high));
  }
  return done;
}

bool CanLookUp64AtOnce() {
  static const bool can = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  return can;
}

// The samples of whole groups of 64 that the processor packed at once.
std::size_t PackedAtOnce(const uint8_t* samples, std::size_t count, const SampleValueTable& table, uint8_t* out) {
  return CanLookUp64AtOnce() ? LookUp64AtOnce(samples, count, table, out) : 0;
}
#else
std::size_t PackedAtOnce(const uint8_t*, std::size_t, const SampleValueTable&, uint8_t*) { return 0; }
#endif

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
    case StorageWidth::Bits8: {
      const std::size_t done = PackedAtOnce(samples.data(), samples.size(), table, out.data());
      PackGroups<8>(samples.data() + done, samples.size() - done, table, out.data() + done);
      return;
    }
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
