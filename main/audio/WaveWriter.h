#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace brasslark {

// The canonical 44-byte RIFF WAVE header of a mono PCM file: "RIFF", "WAVE",
// a 16-byte "fmt " chunk, then the "data" chunk at offset 36. This is the one
// form the converter reads, so its bytes are written here by hand.
std::vector<uint8_t> CanonicalWaveHeader(int32_t rate, int bitsPerSample, uint32_t dataLength);

// What follows dataLength bytes of 8-bit samples behind the canonical header:
// a pad byte of silence when their number is odd, as RIFF chunks need, else
// nothing.
std::vector<uint8_t> Unsigned8WavePadding(uint32_t dataLength);

// A complete mono WAVE file of signed 16-bit samples.
std::vector<uint8_t> Signed16WaveFile(int32_t rate, std::span<const int16_t> samples);

}  // namespace brasslark
