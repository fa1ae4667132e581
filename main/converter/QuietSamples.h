#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "main/converter/Packing.h"

namespace brasslark {

// How samples that are too quiet for the conversion's levels are brought to
// full scale: 8-bit samples by converting the recording they were made from,
// which the converter normalises on the way; a recording converted at a level
// of its own by leaving the level to the converter. A recording that was
// normalised on the way is as loud as it goes: it holds next to no sound, and
// no option would raise it.
enum class QuietRemedy { ConvertTheRecording, LeaveTheLevel, None };

inline constexpr std::string_view ConvertTheRecordingRemedy =
    "convert the recording it was made from instead, whose loudest peak is brought to full scale on the way";
inline constexpr std::string_view LeaveTheLevelRemedy =
    "convert it without --gain or --no-normalize, so that its loudest peak is brought to full scale";
inline constexpr std::string_view NoRemedy =
    "the recording holds next to no sound, so there is nothing to bring to full scale";

// A quiet recording puts nearly all its samples on the few levels around the
// middle, and the program plays near-silence. When the values of the samples
// span less than a quarter of the conversion's valueCount values, from the
// lowest to the highest, the text of a "Warning: " line saying so and how to
// mend it. Samples that are all one byte hold no sound to raise: nothing then.
std::optional<std::string> QuietSamplesWarning(std::span<const uint8_t> samples, const SampleValueTable& values,
                                               int32_t valueCount, QuietRemedy remedy);

}  // namespace brasslark
