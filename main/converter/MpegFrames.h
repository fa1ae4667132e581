#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace brasslark {

// MPEG audio (MP3 and its layers I and II) has no signature of its own: a
// stream is a run of frames, each behind a four-byte header that begins with
// eleven set bits and says how long the frame is. Many encoders write no tag
// ahead of it. Two valid headers in a row, the second exactly where the first
// frame ends, tell such a stream from other bytes; a single sync pattern
// turns up in raw samples far too often to go by.

// Bytes enough for BeginsWithMpegFrames: more than the longest frame a
// header can name (2,881 bytes: layer II at 160 kbit/s and 8 kHz, padded)
// and the header behind it.
inline constexpr std::size_t MpegProbeSize = 4096;

// True when bytes begin with two consecutive valid MPEG audio frame headers
// of the same version, layer and sample rate.
bool BeginsWithMpegFrames(std::span<const uint8_t> bytes);

// The length of the ID3 version 2 tag that bytes begin with (its header,
// body and footer), or nothing when none does. Needs the first 10 bytes.
std::optional<int64_t> Id3TagLength(std::span<const uint8_t> bytes);

}  // namespace brasslark
