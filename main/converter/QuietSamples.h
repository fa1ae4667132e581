#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "main/converter/Packing.h"

namespace brasslark {

// How a recording that is too quiet for the conversion's levels is raised to
// full scale before converting.
inline constexpr std::string_view NormalizeRemedy =
    "normalise the recording first: brasslark-cli prepare RECORDING --normalize -o SAMPLE.wav";

// A quiet recording puts nearly all its samples on the few levels around the
// middle, and the program plays near-silence. When the values of the samples
// span less than a quarter of the conversion's valueCount values, from the
// lowest to the highest, the text of a "Warning: " line saying so and how to
// mend it. Samples that are all one byte hold no sound to raise: nothing then.
std::optional<std::string> QuietSamplesWarning(std::span<const uint8_t> samples, const SampleValueTable& values,
                                               int32_t valueCount);

}  // namespace brasslark
