#include "main/converter/InputFormat.h"

#include <cstring>

#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Tracker sample files: an 80-byte instrument header, then the samples.
constexpr std::size_t ImpulseSignatureOffset = 0;   // "IMPS"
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
constexpr std::size_t Id3VersionOffset = 3;         // major version 2, 3 or 4 behind "ID3"

bool HasSignature(std::span<const uint8_t> header, std::size_t offset, const char (&signature)[5]) {
  return std::memcmp(header.data() + offset, signature, 4) == 0;
}

uint16_t Le16(std::span<const uint8_t> header, std::size_t offset) {
  return static_cast<uint16_t>(header[offset] | header[offset + 1] << 8);
}

uint32_t Le32(std::span<const uint8_t> header, std::size_t offset) {
  return static_cast<uint32_t>(Le16(header, offset)) | static_cast<uint32_t>(Le16(header, offset + 2)) << 16;
}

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

// The sound format a signature names beyond doubt, or Refusal::None. An MP3
// file without an ID3 tag has no such signature and stays raw.
Refusal OtherSoundFormat(std::span<const uint8_t> header) {
  if (HasSignature(header, 0, "fLaC")) return Refusal::Flac;
  if (HasSignature(header, 0, "OggS")) return Refusal::Ogg;
  if (HasSignature(header, 0, "FORM")) {
    if (HasSignature(header, AiffFormTypeOffset, "AIFF")) return Refusal::Aiff;
    if (HasSignature(header, AiffFormTypeOffset, "AIFC")) return Refusal::AiffC;
  }
  const uint8_t id3Version = header[Id3VersionOffset];
  if (std::memcmp(header.data(), "ID3", 3) == 0 && id3Version >= 2 && id3Version <= 4) return Refusal::Mp3;
  return Refusal::None;
}

// Why the WAVE header in front of us is not taken, or Refusal::None.
Refusal WaveRefusal(std::span<const uint8_t> header, Recognition& result) {
  // The format fields mean something only where the format chunk stands in
  // the canonical header; a header without it is judged by its data chunk
  // and block align alone.
  if (HasSignature(header, WaveFormatChunkOffset, "fmt ")) {
    if (result.FormatTag == WaveFormatExtensible) return Refusal::WaveExtensible;
    if (result.FormatTag != WaveFormatPcm) return Refusal::WaveNotPcm;
    if (result.BitsPerSample > 8 || result.Channels > 1) return Refusal::WaveNotEightBitMono;
  }
  if (!HasSignature(header, WaveChunkIdOffset, "data")) {
    if (IsChunkId(header, WaveChunkIdOffset)) result.FourCharacters = FourCharactersAt(header, WaveChunkIdOffset);
    return Refusal::WaveChunkAhead;
  }
  // Frames of one or two bytes are taken byte by byte as 8-bit samples.
  if (result.BlockAlign != 1 && result.BlockAlign != 2) return Refusal::WaveBlockAlign;
  return Refusal::None;
}

// "in 1 channel", "in 2 channels".
std::string ChannelsText(uint16_t channels) {
  return "in " + std::to_string(channels) + (channels == 1 ? " channel" : " channels");
}

// What the refused file is, as the warning names it.
std::string RefusedFileText(const Recognition& recognition) {
  switch (recognition.Reason) {
    case Refusal::None:
      return {};
    case Refusal::Flac:
      return "a FLAC file";
    case Refusal::Ogg:
      return "an Ogg file";
    case Refusal::Aiff:
      return "an AIFF file";
    case Refusal::AiffC:
      return "an AIFF-C file";
    case Refusal::Mp3:
      return "an MP3 file";
    case Refusal::OtherRiff:
      return "a RIFF file of form type \"" + recognition.FourCharacters + "\", not WAVE";
    case Refusal::WaveExtensible:
      return "a WAVE file in the extensible format";
    case Refusal::WaveNotPcm:
      return "a WAVE file whose samples are not PCM (format tag " + std::to_string(recognition.FormatTag) + ")";
    case Refusal::WaveNotEightBitMono:
      return "a WAVE file of " + std::to_string(recognition.BitsPerSample) + "-bit samples " +
             ChannelsText(recognition.Channels);
    case Refusal::WaveChunkAhead:
      if (recognition.FourCharacters.empty()) return "a WAVE file whose data does not begin at byte 44";
      return "a WAVE file with a \"" + recognition.FourCharacters + "\" chunk ahead of its data";
    case Refusal::WaveBlockAlign:
      return "a WAVE file with a block align of " + std::to_string(recognition.BlockAlign) +
             " (1 for 8-bit mono)";
  }
  return {};
}

// A path as a shell reads it back: unchanged when it holds only characters
// the shell leaves alone, else in single quotes.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+.,/:@%=") == std::string::npos;
  if (plain) return text;
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

// The name suggested for the prepared file: beside the input, with "-8bit"
// added to its name and the extension "wav", so it never names the input.
std::string PreparedName(const std::string& fileName) {
  const std::size_t nameStart = fileName.rfind('/') == std::string::npos ? 0 : fileName.rfind('/') + 1;
  std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = fileName.size();
  return fileName.substr(0, dot) + "-8bit.wav";
}

// The recognition with its reason for a refusal, if any.
Recognition RecognitionOf(std::span<const uint8_t> header, int64_t fileSize) {
  Recognition result;
  const bool impulse = HasSignature(header, ImpulseSignatureOffset, "IMPS");
  if (impulse || HasSignature(header, ScreamSignatureOffset, "SCRS")) {
    // The instrument header says how long the sample is, but every byte behind
    // it is taken as sample data.
    result.Format = impulse ? InputFormat::ImpulseTracker : InputFormat::ScreamTracker;
    // Impulse Tracker stores signed samples; the value map reads unsigned ones.
    result.SignFlip = impulse ? 128 : 0;
    result.DataStart = TrackerDataStart;
    result.DataLength = fileSize - TrackerDataStart;
    return result;
  }
  if (HasSignature(header, RiffSignatureOffset, "RIFF")) {
    if (!HasSignature(header, RiffFormTypeOffset, "WAVE")) {
      result.Format = InputFormat::Other;
      result.Reason = Refusal::OtherRiff;
      result.FourCharacters = FourCharactersAt(header, RiffFormTypeOffset);
      return result;
    }
    result.Format = InputFormat::Wave;
    result.WaveRate = static_cast<int32_t>(Le32(header, WaveRateOffset));
    result.FormatTag = Le16(header, WaveFormatTagOffset);
    result.Channels = Le16(header, WaveChannelsOffset);
    result.BitsPerSample = Le16(header, WaveBitsOffset);
    result.BlockAlign = Le16(header, WaveBlockAlignOffset);
    result.Reason = WaveRefusal(header, result);
    if (result.Reason != Refusal::None) return result;
    result.DataStart = WaveDataStart;
    result.DataLength = static_cast<int32_t>(Le32(header, WaveDataLengthOffset));
    return result;
  }
  result.Reason = OtherSoundFormat(header);
  if (result.Reason != Refusal::None) {
    result.Format = InputFormat::Other;
    return result;
  }
  result.DataLength = fileSize;
  return result;
}

}  // namespace

Recognition RecognizeInput(std::span<const uint8_t> header, int64_t fileSize) {
  Recognition result = RecognitionOf(header, fileSize);
  result.Refused = result.Reason != Refusal::None;
  return result;
}

std::optional<std::string> FormatLine(const Recognition& recognition) {
  switch (recognition.Format) {
    case InputFormat::Raw:
      return "Raw file";
    case InputFormat::Wave:
      return "File format: Wave (" + stringz::ThousandsStr(recognition.WaveRate) + " Hz)";
    case InputFormat::ImpulseTracker:
      return "File format: Impulse Tracker Sample";
    case InputFormat::ScreamTracker:
      return "File format: Scream Tracker Sample";
    case InputFormat::Other:
      return std::nullopt;
  }
  return std::nullopt;
}

std::string RefusalWarning(const Recognition& recognition, const std::string& fileName) {
  return fileName + " is " + RefusedFileText(recognition) +
         ". Make an 8-bit unsigned mono WAVE of it first: brasslark-cli prepare " + ShellWord(fileName) +
         " -o " + ShellWord(PreparedName(fileName));
}

}  // namespace brasslark
