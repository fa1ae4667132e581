#include "main/converter/InputFormat.h"

#include <cstring>

#include "main/core/PathParts.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Tracker sample files: an 80-byte instrument header, then the samples.
constexpr std::size_t ImpulseSignatureOffset = 0;   // "IMPS"
// Testing this signature reads bytes 76 to 79, so a header must hold at least
// RecognitionHeaderSize (80) bytes.
constexpr std::size_t ScreamSignatureOffset = 76;   // "SCRS"
constexpr int64_t TrackerDataStart = 80;

// The canonical RIFF WAVE header.
constexpr std::size_t RiffSignatureOffset = 0;      // "RIFF"
constexpr std::size_t RiffFormTypeOffset = 8;       // "WAVE"
constexpr std::size_t WaveFormatChunkOffset = 12;   // "fmt "
constexpr std::size_t WaveFormatTagOffset = 20;     // unsigned 16-bit
constexpr std::size_t WaveChannelsOffset = 22;      // unsigned 16-bit
constexpr std::size_t WaveRateOffset = 24;          // signed 32-bit, Hz
constexpr std::size_t WaveBlockAlignOffset = 32;    // unsigned 16-bit
constexpr std::size_t WaveBitsOffset = 34;          // unsigned 16-bit
constexpr std::size_t WaveChunkIdOffset = 36;       // "data"
constexpr std::size_t WaveDataLengthOffset = 40;    // signed 32-bit
constexpr int64_t WaveDataStart = 44;

constexpr uint16_t WaveFormatPcm = 1;
constexpr uint16_t WaveFormatExtensible = 0xFFFE;

// Signatures of other sound files, all at offset 0 unless said.
constexpr std::size_t AiffFormTypeOffset = 8;       // "AIFF" or "AIFC" behind "FORM"
constexpr std::size_t Wave64FormTypeOffset = 24;    // "wave", the start of Wave64's form GUID behind "riff"

// Does no bounds check: the caller guarantees that offset + 4 bytes are there. The array type
// takes only literals of four characters and their closing null, which is left out of the
// comparison.
bool HasSignature(std::span<const uint8_t> header, std::size_t offset, const char (&signature)[5]) {
  return std::memcmp(header.data() + offset, signature, 4) == 0;
}

// Put together byte by byte, so neither the machine's byte order nor the alignment of the offset
// matters: 0x40 0x1F gives 0x1F40, which is 8000.
uint16_t Le16(std::span<const uint8_t> header, std::size_t offset) {
  return static_cast<uint16_t>(header[offset] | header[offset + 1] << 8);
}

// The low half comes first: 44 AC 00 00 in hex gives 0xAC44, or 44,100. Both halves are widened to
// unsigned before the shift, so a high half from 0x8000 up never passes through a signed int.
uint32_t Le32(std::span<const uint8_t> header, std::size_t offset) {
  return static_cast<uint32_t>(Le16(header, offset)) | static_cast<uint32_t>(Le16(header, offset + 2)) << 16;
}

// The space counts as printable, as chunk names such as "fmt " are padded with it. The fixed range
// does not depend on the locale.
bool IsPrintable(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// Four bytes as text, each unprintable one shown as "?".
std::string FourCharactersAt(std::span<const uint8_t> header, std::size_t offset) {
  std::string text;
  for (std::size_t i = offset; i < offset + 4; ++i) {
    text.push_back(IsPrintable(header[i]) ? static_cast<char>(header[i]) : '?');
  }
  return text;
}

bool IsChunkId(std::span<const uint8_t> header, std::size_t offset) {
  for (std::size_t i = offset; i < offset + 4; ++i) {
    if (!IsPrintable(header[i])) return false;
  }
  return true;
}

// The recording a signature names beyond doubt, or SoundFileKind::None. MPEG
// audio has no signature: its frames tell it (MpegFrames.h).
SoundFileKind RecordingKindOf(std::span<const uint8_t> header) {
  if (HasSignature(header, 0, "fLaC")) return SoundFileKind::Flac;
  if (HasSignature(header, 0, "OggS")) return SoundFileKind::Ogg;
  // A "FORM" file of another type is not decided here and goes on to the tests below.
  if (HasSignature(header, 0, "FORM")) {
    if (HasSignature(header, AiffFormTypeOffset, "AIFF")) return SoundFileKind::Aiff;
    if (HasSignature(header, AiffFormTypeOffset, "AIFC")) return SoundFileKind::AiffC;
  }
  if ((HasSignature(header, 0, "RIFX") || HasSignature(header, 0, "RF64")) &&
      HasSignature(header, RiffFormTypeOffset, "WAVE")) {
    return SoundFileKind::OtherWave;
  }
  if (HasSignature(header, 0, "riff") && HasSignature(header, Wave64FormTypeOffset, "wave")) {
    return SoundFileKind::OtherWave;
  }
  if (HasSignature(header, 0, ".snd")) return SoundFileKind::Au;
  if (HasSignature(header, 0, "caff")) return SoundFileKind::Caf;
  // Tested last, after the plain signatures. An ID3 tag alone is enough at this point, whatever
  // follows it, which is why TaggedMpegConfirmed has to look behind the tag.
  if (Id3TagLength(header) || BeginsWithMpegFrames(header)) return SoundFileKind::Mp3;
  return SoundFileKind::None;
}

// Why the WAVE header in front of us is not taken as 8-bit samples, or
// SoundFileKind::None.
SoundFileKind WaveRecordingKind(std::span<const uint8_t> header, Recognition& result) {
  // The format fields mean something only where the format chunk stands in
  // the canonical header; a header without it is judged by its data chunk
  // and block align alone.
  if (HasSignature(header, WaveFormatChunkOffset, "fmt ")) {
    // Must come before the PCM test, which 0xFFFE would fail too, giving the less exact
    // WaveNotPcm.
    if (result.FormatTag == WaveFormatExtensible) return SoundFileKind::WaveExtensible;
    if (result.FormatTag != WaveFormatPcm) return SoundFileKind::WaveNotPcm;
    // One channel or a stated zero passes, and so do 8 bits or fewer; 16-bit mono and 8-bit stereo
    // both end here.
    if (result.BitsPerSample > 8 || result.Channels > 1) return SoundFileKind::WaveNotEightBitMono;
  }
  if (!HasSignature(header, WaveChunkIdOffset, "data")) {
    // An 18-byte format chunk, for example, ends at 12 + 8 + 18 = 38, so offset 36 holds its last
    // two bytes and the first two of the next chunk's name. If those four are not all printable,
    // FourCharacters stays empty and SoundFileText speaks of byte 44 instead of naming a chunk.
    if (IsChunkId(header, WaveChunkIdOffset)) result.FourCharacters = FourCharactersAt(header, WaveChunkIdOffset);
    return SoundFileKind::WaveChunkAhead;
  }
  // Frames of one or two bytes are taken byte by byte as 8-bit samples.
  if (result.BlockAlign != 1 && result.BlockAlign != 2) return SoundFileKind::WaveBlockAlign;
  return SoundFileKind::None;
}

// "in 1 channel", "in 2 channels".
std::string ChannelsText(uint16_t channels) { return "in " + ChannelCountText(channels); }

// What a recording or a refused file is, as a warning names it.
std::string SoundFileText(const Recognition& recognition) {
  // Has no default case, so that a compiler can warn when a new SoundFileKind has no text. Each
  // text starts with its article, because the warnings put it straight after "is".
  switch (recognition.Kind) {
    case SoundFileKind::None:
      return "a file";
    case SoundFileKind::Flac:
      return "a FLAC file";
    case SoundFileKind::Ogg:
      return "an Ogg file";
    case SoundFileKind::Aiff:
      return "an AIFF file";
    case SoundFileKind::AiffC:
      return "an AIFF-C file";
    case SoundFileKind::Mp3:
      return "an MP3 file";
    case SoundFileKind::OtherWave:
      return "a WAVE file of another byte order or size (RIFX, RF64 or Wave64)";
    case SoundFileKind::Au:
      return "an AU file";
    case SoundFileKind::Caf:
      return "a CAF file";
    case SoundFileKind::WaveExtensible:
      return "a WAVE file in the extensible format";
    case SoundFileKind::WaveNotPcm:
      return "a WAVE file whose samples are not PCM (format tag " + std::to_string(recognition.FormatTag) + ")";
    case SoundFileKind::WaveNotEightBitMono:
      return "a WAVE file of " + std::to_string(recognition.BitsPerSample) + "-bit samples " +
             ChannelsText(recognition.Channels);
    case SoundFileKind::WaveChunkAhead:
      if (recognition.FourCharacters.empty()) return "a WAVE file whose data does not begin at byte 44";
      return "a WAVE file with a \"" + recognition.FourCharacters + "\" chunk ahead of its data";
    case SoundFileKind::WaveBlockAlign:
      return "a WAVE file with a block align of " + std::to_string(recognition.BlockAlign) +
             " (1 for 8-bit mono)";
    case SoundFileKind::OtherRiff:
      return "a RIFF file of form type \"" + recognition.FourCharacters + "\", not WAVE";
    case SoundFileKind::Id3WithoutMpeg:
      return "a file with an ID3 tag and no MPEG audio behind it";
  }
  return {};
}

// Whether the file is a RIFF WAVE file, whose header the converter reads for
// its format line. Every kind is named, so a new one is placed here too.
bool IsRiffWaveKind(SoundFileKind kind) {
  switch (kind) {
    case SoundFileKind::WaveExtensible:
    case SoundFileKind::WaveNotPcm:
    case SoundFileKind::WaveNotEightBitMono:
    case SoundFileKind::WaveChunkAhead:
    case SoundFileKind::WaveBlockAlign:
      return true;
    case SoundFileKind::None:
    case SoundFileKind::Flac:
    case SoundFileKind::Ogg:
    case SoundFileKind::Aiff:
    case SoundFileKind::AiffC:
    case SoundFileKind::Mp3:
    case SoundFileKind::OtherWave:
    case SoundFileKind::Au:
    case SoundFileKind::Caf:
    case SoundFileKind::OtherRiff:
    case SoundFileKind::Id3WithoutMpeg:
      return false;
  }
  return false;  // not reached: the switch names every kind
}

Recognition RecognitionOf(std::span<const uint8_t> header, int64_t fileSize) {
  Recognition result;
  const bool impulse = HasSignature(header, ImpulseSignatureOffset, "IMPS");
  // Wins over whatever the file starts with, except "IMPS", since offset 76 is looked at before
  // the RIFF test.
  if (impulse || HasSignature(header, ScreamSignatureOffset, "SCRS")) {
    // The instrument header says how long the sample is, but every byte behind
    // it is taken as sample data.
    result.Format = impulse ? InputFormat::ImpulseTracker : InputFormat::ScreamTracker;
    // Impulse Tracker stores signed samples; the value map reads unsigned ones.
    result.SignFlip = impulse ? 128 : 0;
    result.DataStart = TrackerDataStart;
    // A file of 1,000 bytes gives 920 samples.
    result.DataLength = fileSize - TrackerDataStart;
    return result;
  }
  if (HasSignature(header, RiffSignatureOffset, "RIFF")) {
    if (!HasSignature(header, RiffFormTypeOffset, "WAVE")) {
      result.Format = InputFormat::Other;
      result.Kind = SoundFileKind::OtherRiff;
      result.FourCharacters = FourCharactersAt(header, RiffFormTypeOffset);
      return result;
    }
    result.Format = InputFormat::Wave;
    // The fields are read before the kind is decided, as WaveRecordingKind judges by them and both
    // FormatLine and the warnings use them for recordings too.
    result.WaveRate = static_cast<int32_t>(Le32(header, WaveRateOffset));
    result.FormatTag = Le16(header, WaveFormatTagOffset);
    result.Channels = Le16(header, WaveChannelsOffset);
    result.BitsPerSample = Le16(header, WaveBitsOffset);
    result.BlockAlign = Le16(header, WaveBlockAlignOffset);
    result.Kind = WaveRecordingKind(header, result);
    if (result.Kind != SoundFileKind::None) {
      result.Format = InputFormat::Recording;
      // DataStart and DataLength stay 0 for such a recording.
      return result;
    }
    result.DataStart = WaveDataStart;
    // The cast keeps the field's sign: FF FF FF FF becomes -1, so users of DataLength must limit
    // it at both ends.
    result.DataLength = static_cast<int32_t>(Le32(header, WaveDataLengthOffset));
    return result;
  }
  result.Kind = RecordingKindOf(header);
  if (result.Kind != SoundFileKind::None) {
    result.Format = InputFormat::Recording;
    // Stays 0 without a tag, which is how NeedsMpegFrames tells an MP3 already known by its
    // frames.
    result.DataStart = Id3TagLength(header).value_or(0);
    return result;
  }
  // The defaults do the rest: Raw format, samples from offset 0 and no sign flip.
  result.DataLength = fileSize;
  return result;
}

}  // namespace

Recognition RecognizeInput(std::span<const uint8_t> header, int64_t fileSize) {
  Recognition result = RecognitionOf(header, fileSize);
  result.Refused = result.Format == InputFormat::Other;
  return result;
}

bool NeedsMpegFrames(const Recognition& recognition) {
  return recognition.Kind == SoundFileKind::Mp3 && recognition.DataStart > 0;
}

Recognition TaggedMpegConfirmed(const Recognition& recognition, std::span<const uint8_t> behindTag) {
  // Hands back any recognition that needs no confirmation unchanged, so behindTag is not looked at
  // for those.
  if (!NeedsMpegFrames(recognition) || BeginsWithMpegFrames(behindTag)) return recognition;
  Recognition refused = recognition;
  refused.Format = InputFormat::Other;
  refused.Kind = SoundFileKind::Id3WithoutMpeg;
  refused.Refused = true;
  return refused;
}

std::optional<std::string> FormatLine(const Recognition& recognition) {
  switch (recognition.Format) {
    case InputFormat::Raw:
      return "Raw file";
    case InputFormat::Wave:
      return RecordingFormatLine("Wave", recognition.WaveRate);
    case InputFormat::ImpulseTracker:
      return "File format: Impulse Tracker Sample";
    case InputFormat::ScreamTracker:
      return "File format: Scream Tracker Sample";
    case InputFormat::Recording:
      // The header's rate is enough here, so this line can be logged before any decoding.
      if (IsRiffWaveKind(recognition.Kind)) return RecordingFormatLine("Wave", recognition.WaveRate);
      return std::nullopt;
    case InputFormat::Other:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> NameMismatchWarning(const Recognition& recognition, const std::string& fileName) {
  if (recognition.Format != InputFormat::Raw) return std::nullopt;
  const std::string name = fileName.substr(FolderPart(fileName).size());
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension != "wav") return std::nullopt;
  return fileName + " holds no WAVE (RIFF) header; it is read as raw 8-bit samples.";
}

std::string ChannelCountText(int channels) {
  return std::to_string(channels) + (channels == 1 ? " channel" : " channels");
}

std::string RecordingFormatLine(const std::string& formatName, int32_t rate) {
  return "File format: " + formatName + " (" + stringz::HertzText(rate) + ")";
}

std::string RefusalWarning(const Recognition& recognition, const std::string& fileName) {
  return fileName + " is " + SoundFileText(recognition) + ": it holds no sound to convert.";
}

// The reason is appended as it stands, so it has to bring its own closing punctuation.
std::string UndecodableWarning(const Recognition& recognition, const std::string& fileName,
                               const std::string& reason) {
  return fileName + " is " + SoundFileText(recognition) + ", but it cannot be decoded: " + reason;
}

}  // namespace brasslark
