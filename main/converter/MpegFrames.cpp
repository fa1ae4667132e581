#include "main/converter/MpegFrames.h"

namespace brasslark {

namespace {

constexpr std::size_t FrameHeaderSize = 4;
constexpr std::size_t Id3HeaderSize = 10;
constexpr uint8_t Id3FooterFlag = 0x10;

// What the four header bytes of an MPEG audio frame hold, when they are valid.
struct FrameHeader {
  int Version;     // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5 (1 is reserved)
  int Layer;       // 3: layer I, 2: layer II, 1: layer III (0 is reserved)
  int RateIndex;   // 0..2
  int64_t Length;  // bytes from this header to the next
};

// Bit rates in kbit/s by bitrate index 1..14, for MPEG-1 layers I, II, III
// and for MPEG-2 and 2.5 layer I, and layers II and III.
constexpr int BitRates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// Sample rates in Hz of MPEG-1; MPEG-2 has half of each, MPEG-2.5 a quarter.
constexpr int SampleRates[3] = {44100, 48000, 32000};

std::optional<FrameHeader> FrameHeaderAt(std::span<const uint8_t> bytes, std::size_t offset) {
  if (offset + FrameHeaderSize > bytes.size()) return std::nullopt;
  const uint8_t* header = bytes.data() + offset;
  if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0) return std::nullopt;  // frame sync
  const int version = (header[1] >> 3) & 3;
  const int layer = (header[1] >> 1) & 3;
  const int bitRateIndex = header[2] >> 4;
  const int rateIndex = (header[2] >> 2) & 3;
  const int padding = (header[2] >> 1) & 1;
  const int emphasis = header[3] & 3;
  // Reserved values, and the free format, whose frames do not say their length.
  if (version == 1 || layer == 0 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3 || emphasis == 2) {
    return std::nullopt;
  }
  const bool mpeg1 = version == 3;
  const int table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const int64_t bitRate = int64_t{BitRates[table][bitRateIndex]} * 1000;
  const int64_t sampleRate = SampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  int64_t length = 0;
  if (layer == 3) {
    length = (12 * bitRate / sampleRate + padding) * 4;  // layer I: slots of four bytes
  } else if (layer == 1 && !mpeg1) {
    length = 72 * bitRate / sampleRate + padding;  // layer III of MPEG-2 and 2.5: half the samples a frame
  } else {
    length = 144 * bitRate / sampleRate + padding;
  }
  return FrameHeader{version, layer, rateIndex, length};
}

}  // namespace

bool BeginsWithMpegFrames(std::span<const uint8_t> bytes) {
  const std::optional<FrameHeader> first = FrameHeaderAt(bytes, 0);
  if (!first) return false;
  const std::optional<FrameHeader> second = FrameHeaderAt(bytes, static_cast<std::size_t>(first->Length));
  return second && second->Version == first->Version && second->Layer == first->Layer &&
         second->RateIndex == first->RateIndex;
}

std::optional<int64_t> Id3TagLength(std::span<const uint8_t> bytes) {
  if (bytes.size() < Id3HeaderSize || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') return std::nullopt;
  const uint8_t version = bytes[3];
  if (version < 2 || version > 4 || bytes[4] == 0xFF) return std::nullopt;
  // The size: four bytes of seven bits each, the top bit always clear.
  int64_t size = 0;
  for (std::size_t i = 6; i < Id3HeaderSize; ++i) {
    if (bytes[i] & 0x80) return std::nullopt;
    size = size << 7 | bytes[i];
  }
  const bool footer = version == 4 && (bytes[5] & Id3FooterFlag) != 0;
  return int64_t{Id3HeaderSize} + size + (footer ? int64_t{Id3HeaderSize} : 0);
}

}  // namespace brasslark
