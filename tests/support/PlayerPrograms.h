#pragma once

// Programs as the converter writes them, built in tests without a Convert
// press: the player image for a conversion, the data and the end marker.

#include <cstdint>
#include <string>
#include <vector>

#include "main/conversions/Conversion.h"
#include "main/core/StorageWidth.h"

namespace testsupport {

// A program file: image, data, end marker (flash colour 14).
std::string ProgramFile(brasslark::StorageWidth width, const brasslark::TConversion& conversion, uint8_t speed,
                        const std::vector<uint8_t>& data, uint8_t eofByte);

// A conversion named "test" of valueCount values with table as its player
// table (the ranges line stays empty).
brasslark::TConversion Conversion(int valueCount, const std::string& table);

}  // namespace testsupport
