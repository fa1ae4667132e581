#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brasslark {

// The numbers in the log lines of the audio commands, written the same way
// whatever the process locale.

// "-1.50" for (-1.5, 2): decimals digits behind a point, rounded to the nearest.
std::string FixedText(double value, int decimals);

// "1.30 seconds": a length of sound, to the hundredth.
std::string SecondsText(double seconds);

// "121,344": a number of samples or values, its digits grouped by ",".
std::string CountText(std::size_t count);

// "Wrote OUT: 9,006 samples, 1.30 seconds at 6,928 Hz": the line that ends
// an audio command's work, for a WAVE file of samples at rate.
std::string WroteText(const std::string& path, std::size_t samples, int32_t rate);

// "Playing: 57,330 samples, 1.30 seconds at 44,100 Hz": the line before a
// command plays samples at rate through the sound output.
std::string PlayingText(std::size_t samples, int32_t rate);

}  // namespace brasslark
