#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace brasslark {

// Files shorter than this hold too little sound to be worth playing.
inline constexpr int64_t MinInputSize = 256;
// The most sample bytes that packed data or source text takes from one file.
// A program takes what fits in its machine's memory instead (SamplesKept).
inline constexpr int32_t MaxDataLength = 121344;
// Recognition looks at this many bytes from the start of the file; every file
// that is large enough to convert holds them.
inline constexpr std::size_t RecognitionHeaderSize = 80;

// Other is a file of some other sound format, told by its signature, that is
// never taken as raw samples.
enum class InputFormat { Raw, Wave, ImpulseTracker, ScreamTracker, Other };

// Why a file is not converted.
enum class Refusal {
  None,
  // Other sound formats, by their signatures.
  Flac,         // "fLaC"
  Ogg,          // "OggS"
  Aiff,         // "FORM" ... "AIFF"
  AiffC,        // "FORM" ... "AIFC"
  Mp3,          // an "ID3" tag ahead of MPEG audio
  OtherRiff,    // "RIFF" with a form type other than "WAVE"
  // WAVE files whose samples are not 8-bit mono PCM.
  WaveExtensible,
  WaveNotPcm,
  WaveNotEightBitMono,
  // WAVE layouts this reader does not take.
  WaveChunkAhead,   // the data chunk does not begin at offset 36
  WaveBlockAlign,   // frames of other than one or two bytes
};

// What the first bytes of a file say about it.
struct Recognition {
  InputFormat Format = InputFormat::Raw;
  bool Refused = false;              // the file is not converted
  Refusal Reason = Refusal::None;    // why, when it is refused
  int64_t DataStart = 0;   // offset of the first sample byte
  // Sample bytes before the cap. For WAVE the header's signed 32-bit length
  // field, which may be negative or exceed the bytes present.
  int64_t DataLength = 0;
  uint8_t SignFlip = 0;    // XORed into every sample byte before mapping
  int32_t WaveRate = 0;    // Hz, WAVE only
  // Header fields that a refusal names.
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint16_t BitsPerSample = 0;
  uint16_t BlockAlign = 0;
  std::string FourCharacters;  // the RIFF form type, or the chunk found at offset 36
};

// Recognises a file from its first RecognitionHeaderSize bytes and its size.
// Strict on purpose: a WAVE file is taken only in the canonical 44-byte form,
// 8-bit mono PCM (or a header that says nothing else) with frames of one or
// two bytes and the data chunk at offset 36; nothing is repaired or searched
// for. Files of other sound formats are told by unmistakable signatures only;
// anything else is raw samples.
Recognition RecognizeInput(std::span<const uint8_t> header, int64_t fileSize);

// The log line naming the format: "Raw file", "File format: Wave (8,000 Hz)",
// ...; none for a file of another sound format.
std::optional<std::string> FormatLine(const Recognition& recognition);

// The warning for a refused file, without its "Warning: " prefix: what the
// file is, and how to make an input of it. fileName is the input's path as
// the user named it.
std::string RefusalWarning(const Recognition& recognition, const std::string& fileName);

}  // namespace brasslark
