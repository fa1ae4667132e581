/*
 * Builds the conversion states and value maps that Convert tests start from, and runs the command
 * in-process with a sink that collects its log. A test takes a state from one of the builders and
 * passes it with its options to a RunConvert form. The shorter RunConvert and
 * RunConvertExpectingError both go through the one that appends to the caller's lines, so the log
 * is gathered in one place.
 */
#include "support/ConvertHarness.h"

#include <gtest/gtest.h>

#include "main/conversions/ConversionsFile.h"
#include "main/converter/ConvertCommand.h"
#include "main/core/FileError.h"
#include "main/core/LogSink.h"

namespace testsupport {

brasslark::TConversion SixteenLevelConversion() {
  return {"Sixteen levels", 16, "16;16;16;16;16;16;16;16;16;16;16;16;16;16;16;16",
          "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"};
}

// For bits = 2 this builds 4 values with the ranges "64;64;64;64" and the player table "0,0,0,0,".
// bits must stay from 0 to 8: at 9 the share 256 / 512 would be 0.
brasslark::ConversionState EvenConversionState(int bits) {
  brasslark::TConversion conversion;
  conversion.Name = std::to_string(bits) + " bits";
  conversion.ValueCount = 1 << bits;
  for (int value = 0; value < conversion.ValueCount; ++value) {
    conversion.Ranges += (value ? ";" : "") + std::to_string(256 / conversion.ValueCount);
    conversion.PlayerTable += "0,";
  }
  brasslark::CollectingLogSink selecting;
  brasslark::ConversionState state;
  state.Conversions = {conversion};
  state.SelectConversion(1, selecting);
  return state;
}

brasslark::ConversionState ShippedConversionState(int number) {
  brasslark::CollectingLogSink loading;
  brasslark::ConversionState state;
  state.Conversions = brasslark::LoadConversions(BRASSLARK_SOURCE_DIR "/convert.ini", loading);
  state.SelectConversion(number, loading);
  return state;
}

brasslark::ConversionState CurrentConversionState(const brasslark::TConversion& conversion,
                                                  const brasslark::ValueMapTable& valueMap) {
  brasslark::ConversionState state;
  state.Conversions.push_back(conversion);
  // SelectConversion is not called here, so the caller answers for valueMap fitting the
  // conversion. The index is 1-based and means the entry just added.
  state.ConversionIndex = 1;
  state.ValueMap = valueMap;
  return state;
}

brasslark::ValueMapTable TopNibbleValueMap() {
  brasslark::ValueMapTable map{};
  for (int sample = 0; sample < 256; ++sample) map[sample] = static_cast<uint8_t>(sample >> 4);
  return map;
}

brasslark::ValueMapTable IdentityValueMap() {
  brasslark::ValueMapTable map{};
  for (int sample = 0; sample < 256; ++sample) map[sample] = static_cast<uint8_t>(sample);
  return map;
}

std::vector<std::string> RunConvert(const std::string& inputText, const brasslark::ConvertOptions& options,
                                    const brasslark::ConversionState& conversions,
                                    std::vector<std::string>& lines) {
  // The lines logged before a FileError reach the caller's vector too.
  brasslark::CollectingLogSink sink;
  const auto keepLines = [&] {
    // Lines are appended, so a vector reused for a second run still holds those of the first, and
    // RunConvert returns both.
    const std::vector<std::string> transcript = sink.Transcript("[message] ");
    lines.insert(lines.end(), transcript.begin(), transcript.end());
  };
  try {
    brasslark::RunConvertCommand(inputText, options, conversions, sink);
  } catch (...) {
    keepLines();
    // A bare throw passes on the original exception with its type, which RunConvertExpectingError
    // needs to catch a FileError.
    throw;
  }
  keepLines();
  return lines;
}

std::vector<std::string> RunConvert(const std::string& inputText, const brasslark::ConvertOptions& options,
                                    const brasslark::ConversionState& conversions) {
  std::vector<std::string> lines;
  return RunConvert(inputText, options, conversions, lines);
}

std::string RunConvertExpectingError(const std::string& inputText, const brasslark::ConvertOptions& options,
                                     const brasslark::ConversionState& conversions,
                                     std::vector<std::string>& lines) {
  try {
    RunConvert(inputText, options, conversions, lines);
  } catch (const brasslark::FileError& error) {
    return error.what();
  }
  ADD_FAILURE() << "the command ended without an error";
  return {};
}

}  // namespace testsupport
