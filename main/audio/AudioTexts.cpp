/*
 * Words the log lines of audio commands; written and played recordings share one helper, so their
 * lengths read alike.
 */
#include "main/audio/AudioTexts.h"

#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// "9,006 samples, 1.30 seconds at 6,928 Hz"
std::string SamplesText(std::size_t samples, int32_t rate) {
  // Dividing as double keeps the fraction: 9,006 / 6,928 is about 1.2999, shown as 1.30, where
  // integers would give 1.
  return stringz::ThousandsStr(static_cast<int64_t>(samples)) + " samples, " +
         stringz::SecondsText(static_cast<double>(samples) / rate) + " seconds at " + stringz::HertzText(rate);
}

}  // namespace

std::string WroteText(const std::string& path, std::size_t samples, int32_t rate) {
  return "Wrote " + path + ": " + SamplesText(samples, rate);
}

std::string PlayingText(std::size_t samples, int32_t rate) { return "Playing: " + SamplesText(samples, rate); }

// Zero is worded like any other count, so whether to warn is the caller's decision.
std::string ClippedText(int64_t samples) {
  return stringz::ThousandsStr(samples) + " samples were beyond full scale and clipped.";
}

}  // namespace brasslark
