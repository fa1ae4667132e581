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
constexpr std::size_t WaveRateOffset = 24;          // signed 32-bit, Hz
constexpr std::size_t WaveBlockAlignOffset = 32;    // unsigned 16-bit
constexpr std::size_t WaveChunkIdOffset = 36;       // "data"
constexpr std::size_t WaveDataLengthOffset = 40;    // signed 32-bit
constexpr int64_t WaveDataStart = 44;

bool HasSignature(std::span<const uint8_t> header, std::size_t offset, const char (&signature)[5]) {
  return std::memcmp(header.data() + offset, signature, 4) == 0;
}

uint16_t Le16(std::span<const uint8_t> header, std::size_t offset) {
  return static_cast<uint16_t>(header[offset] | header[offset + 1] << 8);
}

uint32_t Le32(std::span<const uint8_t> header, std::size_t offset) {
  return static_cast<uint32_t>(Le16(header, offset)) | static_cast<uint32_t>(Le16(header, offset + 2)) << 16;
}

}  // namespace

Recognition RecognizeInput(std::span<const uint8_t> header, int64_t fileSize) {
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
  if (!HasSignature(header, RiffSignatureOffset, "RIFF")) {
    result.DataLength = fileSize;
    return result;
  }
  result.Format = InputFormat::Wave;
  result.WaveRate = static_cast<int32_t>(Le32(header, WaveRateOffset));
  // Frames of one or two bytes are taken byte by byte as 8-bit samples.
  const uint16_t blockAlign = Le16(header, WaveBlockAlignOffset);
  if (!HasSignature(header, WaveChunkIdOffset, "data") || (blockAlign != 1 && blockAlign != 2)) {
    result.Refused = true;
    return result;
  }
  result.DataStart = WaveDataStart;
  result.DataLength = static_cast<int32_t>(Le32(header, WaveDataLengthOffset));
  return result;
}

std::string FormatLine(const Recognition& recognition) {
  switch (recognition.Format) {
    case InputFormat::Raw:
      return "Raw file";
    case InputFormat::Wave:
      return "File format: Wave (" + stringz::ThousandsStr(recognition.WaveRate) + " Hz)";
    case InputFormat::ImpulseTracker:
      return "File format: Impulse Tracker Sample";
    case InputFormat::ScreamTracker:
      return "File format: Scream Tracker Sample";
  }
  return {};
}

}  // namespace brasslark
