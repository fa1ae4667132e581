#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace brasslark {

// Files shorter than this hold too little sound to be worth playing.
inline constexpr int64_t MinInputSize = 256;
// The most sample bytes converted from one file: what fits in the Plus/4's
// memory behind the player.
inline constexpr int32_t MaxDataLength = 121344;
// Recognition looks at this many bytes from the start of the file; every file
// that is large enough to convert holds them.
inline constexpr std::size_t RecognitionHeaderSize = 80;

enum class InputFormat { Raw, Wave, ImpulseTracker, ScreamTracker };

// What the first bytes of a file say about it.
struct Recognition {
  InputFormat Format = InputFormat::Raw;
  // A WAVE header in a form this reader does not accept.
  bool Refused = false;
  int64_t DataStart = 0;   // offset of the first sample byte
  // Sample bytes before the cap. For WAVE the header's signed 32-bit length
  // field, which may be negative or exceed the bytes present.
  int64_t DataLength = 0;
  uint8_t SignFlip = 0;    // XORed into every sample byte before mapping
  int32_t WaveRate = 0;    // Hz, WAVE only
};

// Recognises a file from its first RecognitionHeaderSize bytes and its size.
// Strict on purpose: a WAVE file is taken only in the canonical 44-byte form,
// with 8-bit frames of one or two bytes and the data chunk at offset 36;
// nothing is repaired or searched for.
Recognition RecognizeInput(std::span<const uint8_t> header, int64_t fileSize);

// The log line naming the format: "Raw file", "File format: Wave (8,000 Hz)", ...
std::string FormatLine(const Recognition& recognition);

}  // namespace brasslark
