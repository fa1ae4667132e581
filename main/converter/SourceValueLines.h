#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "main/core/StorageWidth.h"

namespace brasslark {

// The lines of values that source text of every syntax is made of. A line
// starts at every 32nd sample and an empty line follows every 512 samples,
// whatever the width, so a line holds 32, 16, 8 or 4 values at 8, 4, 2 or 1
// bits. For each line this appends lineEnd, a TAB, the directive, a blank and
// the values as "$XX" separated by ","; one more lineEnd ahead of a line that
// begins a paragraph (an empty line); and one lineEnd after the last line.
// The directive holds at most MaxValueDirective characters.
inline constexpr std::size_t MaxValueDirective = 8;
void AppendValueLines(std::span<const uint8_t> packed, StorageWidth width, std::string_view lineEnd,
                      std::string_view directive, std::vector<uint8_t>& output);

}  // namespace brasslark
