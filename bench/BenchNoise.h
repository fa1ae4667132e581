#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace benchinputs {

// Repeatable noise bytes (xorshift32), so that every run of a benchmark
// works on the same data.
inline std::vector<uint8_t> Noise(std::size_t count) {
  std::vector<uint8_t> bytes(count);
  uint32_t state = 0x2545F491u;
  for (uint8_t& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

}  // namespace benchinputs
