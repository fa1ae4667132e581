/*
 * Builds the log lines about sample counts and playing time, with one shared text for written and
 * played samples so that both lines read alike.
 */
#include "main/audio/AudioTexts.h"

#include "stringz/Stringz.h"

namespace brasslark {

std::string CountText(int64_t count) { return stringz::GroupDigits(std::to_string(count)); }

namespace {

// "9,006 samples, 1.30 seconds at 6,928 Hz"
std::string SamplesText(std::size_t samples, int32_t rate) {
  // The cast keeps the fraction: 9,006 / 6,928 is about 1.29995, shown as 1.30, where whole
  // numbers would give 1.
  return CountText(samples) + " samples, " + stringz::SecondsText(static_cast<double>(samples) / rate) +
         " seconds at " + stringz::ThousandsStr(rate) + " Hz";
}

}  // namespace

std::string WroteText(const std::string& path, std::size_t samples, int32_t rate) {
  return "Wrote " + path + ": " + SamplesText(samples, rate);
}

std::string PlayingText(std::size_t samples, int32_t rate) { return "Playing: " + SamplesText(samples, rate); }

std::string ClippedText(int64_t samples) {
  return CountText(samples) + " samples were beyond full scale and clipped.";
}

}  // namespace brasslark
