#include "main/converter/OutputWriters.h"

#include <cstddef>
#include <string_view>

namespace brasslark {

namespace {

// A line of "DB" values starts at every 32nd sample, and an empty line
// follows every 512 samples, whatever the width.
constexpr std::size_t SamplesPerSourceLine = 32;
constexpr std::size_t SamplesPerSourceParagraph = 512;

constexpr std::string_view LineEnd = "\r\n";
constexpr std::string_view LineStart = "\r\n\tDB ";
constexpr char HexDigits[] = "0123456789ABCDEF";

void PutText(std::vector<uint8_t>& text, std::string_view part) { text.insert(text.end(), part.begin(), part.end()); }

// One "$XX" value; position counts samples, so a packed byte of several
// samples advances it by all of them.
void PutSourceValue(std::vector<uint8_t>& text, std::size_t position, uint8_t value) {
  if (position % SamplesPerSourceLine != 0) {
    text.push_back(',');
  } else {
    if (position % SamplesPerSourceParagraph == 0 && position > 0) PutText(text, LineEnd);
    PutText(text, LineStart);
  }
  text.push_back('$');
  text.push_back(static_cast<uint8_t>(HexDigits[value >> 4]));
  text.push_back(static_cast<uint8_t>(HexDigits[value & 0x0F]));
}

}  // namespace

std::vector<uint8_t> WriteSourceText(std::vector<uint8_t> packed, const PlayerSettings& settings, LogSink&) {
  std::vector<uint8_t> text;
  // "$XX" and a separator per value, a line start per line, an empty line
  // per paragraph, the closing line end.
  text.reserve(packed.size() * 4 + (packed.size() / 4 + 2) * (LineStart.size() + 3));
  const auto step = static_cast<std::size_t>(SamplesPerByte(settings.BitsPerSample));
  for (std::size_t i = 0; i < packed.size(); ++i) PutSourceValue(text, i * step, packed[i]);
  PutText(text, LineEnd);
  return text;
}

}  // namespace brasslark
