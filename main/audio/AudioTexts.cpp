#include "main/audio/AudioTexts.h"

#include "stringz/Stringz.h"

namespace brasslark {

std::string CountText(std::size_t count) { return stringz::GroupDigits(std::to_string(count)); }

std::string WroteText(const std::string& path, std::size_t samples, int32_t rate) {
  return "Wrote " + path + ": " + CountText(samples) + " samples, " +
         stringz::SecondsText(static_cast<double>(samples) / rate) + " seconds at " + stringz::ThousandsStr(rate) +
         " Hz";
}

std::string ClippedText(int64_t samples) {
  return CountText(static_cast<std::size_t>(samples)) + " samples were beyond full scale and clipped.";
}

}  // namespace brasslark
