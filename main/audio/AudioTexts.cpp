#include "main/audio/AudioTexts.h"

#include <charconv>

#include "stringz/Stringz.h"

namespace brasslark {

std::string FixedText(double value, int decimals) {
  // Unlike printf, to_chars never takes the locale's decimal comma; its
  // digits are the ones printf gives in the C locale.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string SecondsText(double seconds) { return FixedText(seconds, 2) + " seconds"; }

std::string CountText(std::size_t count) { return stringz::ThousandsStr(static_cast<int32_t>(count)); }

namespace {

// "9,006 samples, 1.30 seconds at 6,928 Hz"
std::string SamplesText(std::size_t samples, int32_t rate) {
  return CountText(samples) + " samples, " + SecondsText(static_cast<double>(samples) / rate) + " at " +
         stringz::ThousandsStr(rate) + " Hz";
}

}  // namespace

std::string WroteText(const std::string& path, std::size_t samples, int32_t rate) {
  return "Wrote " + path + ": " + SamplesText(samples, rate);
}

std::string PlayingText(std::size_t samples, int32_t rate) { return "Playing: " + SamplesText(samples, rate); }

}  // namespace brasslark
