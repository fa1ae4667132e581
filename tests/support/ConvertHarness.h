#pragma once

// Runs Convert presses in tests: a conversion state made current without a
// definitions file, and a run that collects every log line.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"

namespace testsupport {

// A conversion of 16 values, 16 sample bytes each, whose volume table is the
// value itself: it goes with TopNibbleValueMap.
brasslark::TConversion SixteenLevelConversion();

// A state whose current conversion has 2^bits values, each an even share
// of the 256 sample bytes, as the window selects it: every width up to bits
// holds it.
brasslark::ConversionState EvenConversionState(int bits);

// The shipped convert.ini with its conversion of the given number (1-based)
// selected, as the window does.
brasslark::ConversionState ShippedConversionState(int number);

// A state whose current conversion is conversion, with valueMap as the value
// map, as if the conversion had been selected.
brasslark::ConversionState CurrentConversionState(const brasslark::TConversion& conversion,
                                                  const brasslark::ValueMapTable& valueMap);

// Value map that keeps the top four bits of a sample byte: 16 values, so the
// packed data of 8-bit output never holds 255.
brasslark::ValueMapTable TopNibbleValueMap();

// Value map that keeps every sample byte as it is.
brasslark::ValueMapTable IdentityValueMap();

// The log lines of one Convert press of inputText. A FileError ending the
// command propagates; the lines logged before it are in lines.
std::vector<std::string> RunConvert(const std::string& inputText, const brasslark::ConvertOptions& options,
                                    const brasslark::ConversionState& conversions,
                                    std::vector<std::string>& lines);
std::vector<std::string> RunConvert(const std::string& inputText, const brasslark::ConvertOptions& options,
                                    const brasslark::ConversionState& conversions);

// Runs a Convert press that must end with a FileError and returns its text;
// a press that ends without one fails the test and gives the empty text.
std::string RunConvertExpectingError(const std::string& inputText, const brasslark::ConvertOptions& options,
                                     const brasslark::ConversionState& conversions,
                                     std::vector<std::string>& lines);

}  // namespace testsupport
