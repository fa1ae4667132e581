/*
 * Builds mono PCM WAVE data in memory, byte by byte with the low byte first, so the result does
 * not depend on the machine's byte order. The header needs only the rate, the sample width and the
 * data length, so it can be made before any sample exists. The 16-bit function puts its samples
 * straight behind that header; for 8-bit data the caller appends the samples and then the padding,
 * in that order.
 */
#include "main/audio/WaveWriter.h"

namespace brasslark {

namespace {

void Append16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
  Append16(bytes, value & 0xFFFF);
  Append16(bytes, value >> 16);
}

void AppendText(std::vector<uint8_t>& bytes, const char (&text)[5]) {
  // The array holds four characters and a terminating null; the null stays out of the file.
  bytes.insert(bytes.end(), text, text + 4);
}

}  // namespace

std::vector<uint8_t> CanonicalWaveHeader(int32_t rate, int bitsPerSample, uint32_t dataLength) {
  const uint32_t blockAlign = static_cast<uint32_t>(bitsPerSample) / 8;
  // The RIFF length counts the pad byte: 5 data bytes give 36 + 6 = 42 there, but 5 in the data
  // chunk.
  const uint32_t padded = dataLength + (dataLength % 2);
  std::vector<uint8_t> header;
  header.reserve(44);
  AppendText(header, "RIFF");
  Append32(header, 36 + padded);                   // 4: everything behind this field
  AppendText(header, "WAVE");                      // 8
  AppendText(header, "fmt ");                      // 12
  Append32(header, 16);                            // 16: format chunk length
  Append16(header, 1);                             // 20: PCM
  Append16(header, 1);                             // 22: one channel
  Append32(header, static_cast<uint32_t>(rate));   // 24: frames per second
  Append32(header, static_cast<uint32_t>(rate) * blockAlign);  // 28: bytes per second
  Append16(header, blockAlign);                    // 32: bytes per frame
  Append16(header, static_cast<uint32_t>(bitsPerSample));      // 34
  AppendText(header, "data");                      // 36
  Append32(header, dataLength);                    // 40: sample bytes, pad byte left out
  return header;
}

std::vector<uint8_t> Unsigned8WavePadding(uint32_t dataLength) {
  if (dataLength % 2 == 0) return {};
  return {128};
}

std::vector<uint8_t> Signed16WaveFile(int32_t rate, std::span<const int16_t> samples) {
  std::vector<uint8_t> file =
      CanonicalWaveHeader(rate, 16, static_cast<uint32_t>(samples.size() * 2));
  file.reserve(file.size() + samples.size() * 2);
  // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
  for (const int16_t sample : samples) Append16(file, static_cast<uint16_t>(sample));
  return file;
}

}  // namespace brasslark
