#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "main/converter/OutputWriters.h"
#include "main/converter/SourceValueLines.h"

namespace brasslark {

namespace {

// A line of values starts at every 32nd sample, and an empty line follows
// every 512 samples, whatever the width.
constexpr std::size_t SamplesPerSourceLine = 32;
constexpr std::size_t SamplesPerSourceParagraph = 512;

constexpr std::size_t MaxLineEnd = 2;
constexpr char HexDigits[] = "0123456789ABCDEF";

// ",$XX" for every byte value, so that each value is one four-byte copy.
using ValueText = std::array<char, 4>;
constexpr std::array<ValueText, 256> MakeValueTexts() {
  std::array<ValueText, 256> texts{};
  for (std::size_t value = 0; value < 256; ++value) {
    texts[value] = {',', '$', HexDigits[value >> 4], HexDigits[value & 0x0F]};
  }
  return texts;
}
constexpr std::array<ValueText, 256> ValueTexts = MakeValueTexts();

// The longest run of text one line adds: an empty line, the line start
// (line end, TAB, directive) and ",$XX" for each of the most values a line
// holds (one per sample at 8 bits), the first comma standing for the blank.
constexpr std::size_t MaxLineText = 2 * MaxLineEnd + 1 + MaxValueDirective + 4 * SamplesPerSourceLine;

char* Put(char* text, std::string_view part) {
  for (const char c : part) *text++ = c;
  return text;
}

}  // namespace

void AppendValueLines(std::span<const uint8_t> packed, StorageWidth width, std::string_view lineEnd,
                      std::string_view directive, std::vector<uint8_t>& output) {
  if (lineEnd.size() > MaxLineEnd || directive.size() > MaxValueDirective) {
    throw std::logic_error("source line parts longer than a line has room for");
  }
  // Lines and empty lines fall at sample positions, and a packed byte holds
  // step samples, so a line holds 32 / step values and a paragraph 16 lines.
  const auto step = static_cast<std::size_t>(SamplesPerByte(width));
  const std::size_t valuesPerLine = SamplesPerSourceLine / step;
  const std::size_t valuesPerParagraph = SamplesPerSourceParagraph / step;
  const std::size_t lineStart = lineEnd.size() + 2 + directive.size();
  // "$XX" and a separator per value, a line start per line, an empty line
  // per paragraph, the closing line end.
  output.reserve(output.size() + packed.size() * 4 + (packed.size() / 4 + 2) * (lineStart + lineEnd.size()));
  // Each line is put together here and appended in one piece.
  char line[MaxLineText];
  for (std::size_t first = 0; first < packed.size(); first += valuesPerLine) {
    char* end = line;
    if (first % valuesPerParagraph == 0 && first > 0) end = Put(end, lineEnd);
    end = Put(end, lineEnd);
    *end++ = '\t';
    end = Put(end, directive);
    // The blank behind the directive is where the first value's comma goes.
    char* const firstValue = end;
    const std::size_t last = std::min(first + valuesPerLine, packed.size());
    for (std::size_t i = first; i < last; ++i) {
      std::memcpy(end, ValueTexts[packed[i]].data(), sizeof(ValueText));
      end += sizeof(ValueText);
    }
    *firstValue = ' ';
    output.insert(output.end(), line, end);
  }
  output.insert(output.end(), lineEnd.begin(), lineEnd.end());
}

void WriteSourceText(std::span<const uint8_t> packed, const OutputFacts& facts, LogSink&,
                     std::vector<uint8_t>& output) {
  WriteSourceBlock(packed, facts.Player.BitsPerSample, facts.Source, output);
}

}  // namespace brasslark
