#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "main/converter/MpegFrames.h"

namespace brasslark {

// Files shorter than this hold too little sound to be worth playing.
inline constexpr int64_t MinInputSize = 256;
// The most sample bytes that packed data or source text takes from one file.
// A program takes what fits in its machine's memory instead (SamplesKept).
inline constexpr int32_t MaxDataLength = 121344;
// Recognition looks at the first RecognitionReadSize bytes of a file, or all
// of a shorter one; every file that is large enough to convert holds the first
// RecognitionHeaderSize of them.
inline constexpr std::size_t RecognitionHeaderSize = 80;
inline constexpr std::size_t RecognitionReadSize = MpegProbeSize;

// Recording is a sound file of another format, told by its signature, that
// is decoded and prepared into 8-bit samples; Other is a file that is
// neither converted nor taken as raw samples.
enum class InputFormat { Raw, Wave, ImpulseTracker, ScreamTracker, Recording, Other };

// What a file's signature says it is, beyond the converter's own inputs.
enum class SoundFileKind {
  None,
  // Recordings of other formats, by their signatures.
  Flac,         // "fLaC"
  Ogg,          // "OggS"
  Aiff,         // "FORM" ... "AIFF"
  AiffC,        // "FORM" ... "AIFC"
  Mp3,          // MPEG audio frames, at the start or behind an ID3 tag
  OtherWave,    // "RIFX" or "RF64" ... "WAVE", or Wave64's "riff"
  Au,           // ".snd"
  Caf,          // "caff"
  // WAVE files whose samples are not 8-bit mono PCM.
  WaveExtensible,
  WaveNotPcm,
  WaveNotEightBitMono,
  // WAVE layouts other than the canonical 44-byte header.
  WaveChunkAhead,   // the data chunk does not begin at offset 36
  WaveBlockAlign,   // frames of other than one or two bytes
  // Files that hold nothing to convert.
  OtherRiff,        // "RIFF" with a form type other than "WAVE"
  Id3WithoutMpeg,   // an ID3 tag with no MPEG audio frames behind it
};

// What the first bytes of a file say about it.
struct Recognition {
  InputFormat Format = InputFormat::Raw;
  bool Refused = false;                    // the file is not converted
  SoundFileKind Kind = SoundFileKind::None;  // what a recording or a refused file is
  // Offset of the first sample byte; of a recording, where the sound data
  // begins as far as the signature tells (behind an ID3 tag for MP3).
  int64_t DataStart = 0;
  // Sample bytes before the cap. For WAVE the header's signed 32-bit length
  // field, which may be negative or exceed the bytes present.
  int64_t DataLength = 0;
  uint8_t SignFlip = 0;    // XORed into every sample byte before mapping
  int32_t WaveRate = 0;    // Hz, RIFF WAVE only
  // Header fields of a RIFF WAVE file that its description names.
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint16_t BitsPerSample = 0;
  uint16_t BlockAlign = 0;
  std::string FourCharacters;  // the RIFF form type, or the chunk found at offset 36
};

// Recognises a file from its first bytes (RecognitionReadSize, or the whole
// of a shorter file) and its size. Strict on purpose: a WAVE file is taken
// as 8-bit samples only in the canonical 44-byte form, 8-bit mono PCM (or a
// header that says nothing else) with frames of one or two bytes and the data
// chunk at offset 36; nothing is repaired or searched for. Other sound files
// are told by unmistakable signatures only, and are recordings to decode;
// anything else is raw samples. An MP3 file behind an ID3 tag needs its
// frames confirmed with TaggedMpegConfirmed.
Recognition RecognizeInput(std::span<const uint8_t> header, int64_t fileSize);

// True when the recognition names an MP3 file by its ID3 tag alone, whose
// frames at DataStart are still to be seen.
bool NeedsMpegFrames(const Recognition& recognition);

// The recognition of a tagged MP3 file once the bytes behind its tag are
// known (MpegProbeSize of them, or fewer at the end of the file): a
// recording when MPEG audio frames begin there, else a refused file.
Recognition TaggedMpegConfirmed(const Recognition& recognition, std::span<const uint8_t> behindTag);

// The log line naming the format: "Raw file", "File format: Wave (8,000 Hz)",
// ...; the Wave line also for a RIFF WAVE recording (from its header); none
// for other recordings, whose line comes from decoding them
// (RecordingFormatLine), nor for a refused file of another format.
std::optional<std::string> FormatLine(const Recognition& recognition);

// The warning for a file whose name says WAVE (".wav", in any case) but
// which holds no RIFF header and is read as raw samples, without its
// "Warning: " prefix; nothing for every other file.
std::optional<std::string> NameMismatchWarning(const Recognition& recognition, const std::string& fileName);

// "1 channel", "2 channels".
std::string ChannelCountText(int channels);

// "File format: FLAC (44,100 Hz)": the format line of a decoded recording.
std::string RecordingFormatLine(const std::string& formatName, int32_t rate);

// The warning for a refused file, without its "Warning: " prefix: what the
// file is and that it holds nothing to convert. fileName is the input's path
// as the user named it.
std::string RefusalWarning(const Recognition& recognition, const std::string& fileName);

// The warning for a recording that cannot be decoded, without its "Warning: "
// prefix: what its signature says it is, and why it cannot be read.
std::string UndecodableWarning(const Recognition& recognition, const std::string& fileName,
                               const std::string& reason);

}  // namespace brasslark
