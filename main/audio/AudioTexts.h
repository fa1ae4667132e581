#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brasslark {

// The numbers in the log lines of the audio commands, written the same way
// whatever the process locale (the fixed-point and seconds texts are
// stringz::FixedText and stringz::SecondsText).

// "Wrote OUT: 9,006 samples, 1.30 seconds at 6,928 Hz": the line that ends
// an audio command's work, for a WAVE file of samples at rate.
std::string WroteText(const std::string& path, std::size_t samples, int32_t rate);

// "12 samples were beyond full scale and clipped.": the text of the warning
// when preparing a recording clipped samples.
std::string ClippedText(int64_t samples);

// "Playing: 57,330 samples, 1.30 seconds at 44,100 Hz": the line before a
// command plays samples at rate through the sound output.
std::string PlayingText(std::size_t samples, int32_t rate);

}  // namespace brasslark
