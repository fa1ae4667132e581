#include "main/conversions/ConversionState.h"

#include <optional>
#include <string>
#include <string_view>

#include "stringz/Stringz.h"

namespace brasslark {

namespace {

constexpr int64_t SampleValues = 256;

// A ranges line of thousands of unreadable items would otherwise bury the
// user under as many message boxes; after this many the rest are counted in
// one log line instead.
constexpr int MaxRunMessages = 8;

// The run length an item of the ranges line gives, or nothing when it is no
// integer. Read without an exception: a line may hold millions of unreadable
// items, and throwing and catching one per item took seconds.
std::optional<int32_t> RunLength(std::string_view item) { return stringz::TryToInteger(item); }

}  // namespace

StorageWidth NarrowestWidth(int count) {
  if (count <= 2) return StorageWidth::Bits1;
  if (count <= 4) return StorageWidth::Bits2;
  if (count <= 16) return StorageWidth::Bits4;
  return StorageWidth::Bits8;
}

WidthButtons WidthButtonsFor(int count) {
  WidthButtons buttons;
  buttons.CheckedBits = NarrowestWidth(count);
  const int bits = BitsOf(buttons.CheckedBits);
  buttons.Bits1Enabled = bits <= 1;
  buttons.Bits2Enabled = bits <= 2;
  buttons.Bits4Enabled = bits <= 4;
  return buttons;
}

const TConversion& ConversionState::ConversionAt(int k) const {
  static const TConversion empty;
  if (k < 1 || k > ConversionCount()) return empty;
  return Conversions[static_cast<size_t>(k - 1)];
}

WidthButtons ConversionState::SelectConversion(int k, LogSink& sink) {
  ConversionIndex = k;
  std::string line = stringz::Trim(ConversionAt(k).Ranges);
  if (!line.ends_with(';')) line += ';';

  // Each item between two ";" is the run length of the next value. Runs fill
  // ValueMap from entry 0 upward; entries behind the last run keep what an
  // earlier conversion wrote there.
  int count = 0;
  size_t next = 0;
  int64_t covered = 0;
  int unreadable = 0;
  for (size_t start = 0; start < line.size();) {
    size_t end = line.find(';', start);
    std::string_view item = std::string_view(line).substr(start, end - start);
    start = end + 1;
    const auto value = static_cast<uint8_t>(count);
    ++count;
    std::optional<int32_t> run = RunLength(item);
    if (!run) {
      if (++unreadable <= MaxRunMessages) sink.ShowMessage("Could not evaluate: \"" + std::string(item) + "\"");
      continue;
    }
    if (*run <= 0) continue;
    covered += *run;
    for (int32_t i = 0; i < *run && next < ValueMap.size(); ++i) ValueMap[next++] = value;
  }

  const std::string conversion = "conversion #" + std::to_string(k);
  sink.Log("Using " + conversion + ": " + std::to_string(count) + " values");
  if (unreadable > MaxRunMessages) {
    sink.Warn(conversion + " has " + std::to_string(unreadable - MaxRunMessages) +
             " more run lengths that could not be evaluated; no message was shown for them.");
  }
  if (covered > SampleValues) {
    sink.Warn(conversion + " runs cover " + std::to_string(covered) + " sample values; the " +
             std::to_string(covered - SampleValues) + " beyond 256 were ignored.");
  } else if (covered < SampleValues) {
    // Packing does not mask values, so a sample byte left with another
    // conversion's value can spill into its neighbours' bits.
    sink.Warn(conversion + " runs cover " + std::to_string(covered) + " of 256 sample values; the other " +
             std::to_string(SampleValues - covered) + " keep the values they had before.");
  }
  return WidthButtonsFor(count);
}

}  // namespace brasslark
