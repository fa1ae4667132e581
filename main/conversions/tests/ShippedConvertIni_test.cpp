// Checks the convert.ini that ships with the program: every definition must
// play on the TED as its name promises, and each one's quantisation error is
// measured against an ideal quantiser with the same number of levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/conversions/ConversionsFile.h"
#include "main/core/Files.h"
#include "stringz/Stringz.h"

namespace brasslark {
namespace {

const char* const ShippedPath = BRASSLARK_SOURCE_DIR "/convert.ini";

// Output level of one byte written to $FF11, in steps of one voice at
// volume 1. Volumes above 8 sound like 8. In D/A mode (bit 7) every enabled
// voice is held high, so the level is volume times the number of voices. The
// 8-bit player locks the voices' frequencies: voice 2 stays high and voice 1
// averages to half its level, which gives the half steps.
double LevelOf(uint8_t byte) {
  const double volume = std::min(byte & 0x0F, 8);
  const bool voice1 = (byte & 0x10) != 0;
  const bool voice2 = (byte & 0x20) != 0;
  if ((byte & 0x80) != 0) return volume * (voice1 + voice2);
  return volume * ((voice2 ? 1.0 : 0.0) + (voice1 ? 0.5 : 0.0));
}

// The 1-, 2- and 4-bit players set up no voice frequencies, so only D/A
// bytes with voice 1 alone ($9x) or both voices ($Bx) give a defined level.
bool IsPlainDigitalToAnalogByte(uint8_t byte) { return byte >> 4 == 0x9 || byte >> 4 == 0xB; }

// The bytes a player table gives the player: one for every item in front of
// a ",", and one for the item behind the last "," unless it is empty.
std::vector<uint8_t> PlayerTableBytes(std::string_view table) {
  std::vector<uint8_t> bytes;
  while (!table.empty()) {
    const std::size_t comma = table.find(',');
    bytes.push_back(static_cast<uint8_t>(stringz::NumberOf(table.substr(0, comma))));
    if (comma == std::string_view::npos) break;
    table.remove_prefix(comma + 1);
  }
  return bytes;
}

struct ShippedDefinition {
  int Index;  // 1-based
  TConversion Conversion;
  std::vector<uint8_t> PlayerBytes;
  ValueMapTable ValueMap;
  std::vector<std::string> Messages;
  std::vector<std::string> LogLines;

  double LevelOfSample(int sample) const { return LevelOf(PlayerBytes.at(ValueMap[static_cast<size_t>(sample)])); }
};

std::vector<ShippedDefinition> LoadShipped() {
  CollectingLogSink loadSink;
  ConversionState state;
  state.Conversions = LoadConversions(ShippedPath, loadSink);
  EXPECT_TRUE(loadSink.lines.empty());
  std::vector<ShippedDefinition> definitions;
  for (int k = 1; k <= state.ConversionCount(); ++k) {
    CollectingLogSink sink;
    state.SelectConversion(k, sink);
    ShippedDefinition& definition = definitions.emplace_back();
    definition.Index = k;
    definition.Conversion = state.ConversionAt(k);
    definition.PlayerBytes = PlayerTableBytes(definition.Conversion.PlayerTable);
    definition.ValueMap = state.ValueMap;
    definition.Messages = sink.messages;
    definition.LogLines = sink.lines;
  }
  return definitions;
}

// Sample byte s stands for the level Low + s * (High - Low) / 255.
struct FullScale {
  double Low;
  double High;
  double Ideal(int sample) const { return Low + sample * (High - Low) / 255.0; }
};

std::vector<double> Levels(const ShippedDefinition& definition) {
  std::vector<double> levels;
  for (uint8_t byte : definition.PlayerBytes) levels.push_back(LevelOf(byte));
  return levels;
}

double Nearest(const std::vector<double>& levels, double wanted) {
  return *std::min_element(levels.begin(), levels.end(), [wanted](double a, double b) {
    return std::abs(a - wanted) < std::abs(b - wanted);
  });
}

// One period of a full-scale sine as sample bytes, finely sampled.
std::vector<int> FullScaleSine() {
  std::vector<int> samples;
  constexpr int Points = 65536;
  for (int n = 0; n < Points; ++n) {
    samples.push_back(static_cast<int>(std::lround(127.5 + 127.5 * std::sin(2 * std::numbers::pi * n / Points))));
  }
  return samples;
}

// Uniform noise, taken exactly: every sample byte once.
std::vector<int> UniformNoise() {
  std::vector<int> samples(256);
  for (int s = 0; s < 256; ++s) samples[static_cast<size_t>(s)] = s;
  return samples;
}

template <typename LevelOfSample>
double RmsError(const std::vector<int>& samples, const FullScale& scale, LevelOfSample levelOfSample) {
  double sum = 0;
  for (int s : samples) {
    const double error = levelOfSample(s) - scale.Ideal(s);
    sum += error * error;
  }
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

double IdealRmsError(const std::vector<int>& samples, const FullScale& scale, int levelCount) {
  std::vector<double> levels;
  for (int i = 0; i < levelCount; ++i) levels.push_back(scale.Low + (scale.High - scale.Low) * i / (levelCount - 1));
  return RmsError(samples, scale, [&](int s) { return Nearest(levels, scale.Ideal(s)); });
}

class ShippedConvertIni : public testing::Test {
 protected:
  static void SetUpTestSuite() { definitions_ = new std::vector<ShippedDefinition>(LoadShipped()); }
  static void TearDownTestSuite() {
    delete definitions_;
    definitions_ = nullptr;
  }
  static const std::vector<ShippedDefinition>& Definitions() { return *definitions_; }
  static FullScale Scale() {
    const ShippedDefinition& first = Definitions().front();
    return {first.LevelOfSample(0), first.LevelOfSample(255)};
  }

 private:
  static std::vector<ShippedDefinition>* definitions_;
};

std::vector<ShippedDefinition>* ShippedConvertIni::definitions_ = nullptr;

TEST_F(ShippedConvertIni, KeepsCrLfLineEnds) {
  const std::string text = ReadWholeFile(ShippedPath);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "lone LF at byte " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at byte " << i;
    }
  }
}

TEST_F(ShippedConvertIni, OffersEveryStorageWidth) {
  std::vector<int> widths;
  for (const ShippedDefinition& definition : Definitions()) {
    widths.push_back(BitsOf(NarrowestWidth(definition.Conversion.ValueCount)));
  }
  for (int bits : {1, 2, 4, 8}) EXPECT_NE(std::find(widths.begin(), widths.end(), bits), widths.end()) << bits;
}

TEST_F(ShippedConvertIni, EveryDefinitionIsComplete) {
  for (const ShippedDefinition& definition : Definitions()) {
    SCOPED_TRACE(definition.Conversion.Name);
    const int32_t valueCount = definition.Conversion.ValueCount;
    // No unreadable run, and runs that cover exactly the 256 sample bytes.
    EXPECT_TRUE(definition.Messages.empty());
    EXPECT_EQ(definition.LogLines, std::vector<std::string>{"Using conversion #" + std::to_string(definition.Index) +
                                                            ": " + std::to_string(valueCount) + " values"});
    EXPECT_EQ(definition.PlayerBytes.size(), static_cast<size_t>(valueCount));
    for (int s = 0; s < 256; ++s) ASSERT_LT(definition.ValueMap[static_cast<size_t>(s)], valueCount) << s;
  }
}

TEST_F(ShippedConvertIni, NarrowWidthsUseOnlyDigitalToAnalogBytes) {
  for (const ShippedDefinition& definition : Definitions()) {
    SCOPED_TRACE(definition.Conversion.Name);
    for (uint8_t byte : definition.PlayerBytes) {
      EXPECT_EQ(byte & 0x40, 0) << "noise bit in $" << std::hex << int{byte};
      if (definition.Conversion.ValueCount <= 16) {
        EXPECT_TRUE(IsPlainDigitalToAnalogByte(byte)) << "$" << std::hex << int{byte};
      }
    }
  }
}

TEST_F(ShippedConvertIni, EveryDefinitionSpansTheSameFullScale) {
  const FullScale scale = Scale();
  EXPECT_LT(scale.Low, scale.High);
  for (const ShippedDefinition& definition : Definitions()) {
    SCOPED_TRACE(definition.Conversion.Name);
    EXPECT_EQ(definition.LevelOfSample(0), scale.Low);
    EXPECT_EQ(definition.LevelOfSample(255), scale.High);
  }
}

TEST_F(ShippedConvertIni, EverySampleByteGetsTheNearestLevel) {
  const FullScale scale = Scale();
  for (const ShippedDefinition& definition : Definitions()) {
    SCOPED_TRACE(definition.Conversion.Name);
    const std::vector<double> levels = Levels(definition);
    for (int s = 0; s < 256; ++s) {
      const double wanted = scale.Ideal(s);
      EXPECT_NEAR(std::abs(definition.LevelOfSample(s) - wanted), std::abs(Nearest(levels, wanted) - wanted), 1e-9)
          << "sample byte " << s;
    }
  }
}

// Silence must not sit on the edge between two levels, where the least noise
// in a quiet passage would flip the output back and forth.
TEST_F(ShippedConvertIni, SilenceRestsOnOneLevel) {
  for (const ShippedDefinition& definition : Definitions()) {
    if (definition.Conversion.ValueCount < 3) continue;  // two levels have no middle
    SCOPED_TRACE(definition.Conversion.Name);
    EXPECT_EQ(definition.ValueMap[127], definition.ValueMap[128]);
    EXPECT_EQ(definition.ValueMap[128], definition.ValueMap[129]);
  }
}

// Prints the figures for the user's guide and checks that a definition with
// more levels does not quantise worse than one with fewer.
TEST_F(ShippedConvertIni, QuantisationErrorShrinksWithMoreLevels) {
  const FullScale scale = Scale();
  const std::vector<int> sine = FullScaleSine();
  const std::vector<int> noise = UniformNoise();
  const double sineRms = (scale.High - scale.Low) / 2 / std::sqrt(2.0);

  struct Figures {
    int32_t Levels;
    double Sine;
    double Noise;
  };
  std::vector<Figures> figures;
  std::cout << "RMS quantisation error in output levels (full scale " << scale.Low << " to " << scale.High
            << "); ideal = uniform quantiser with as many levels\n"
            << "| conversion | levels | sine | ideal | sine SNR dB | ideal dB | noise | ideal |\n"
            << "|---|---|---|---|---|---|---|---|\n";
  for (const ShippedDefinition& definition : Definitions()) {
    const int32_t levels = definition.Conversion.ValueCount;
    auto levelOfSample = [&](int s) { return definition.LevelOfSample(s); };
    const double sineError = RmsError(sine, scale, levelOfSample);
    const double noiseError = RmsError(noise, scale, levelOfSample);
    const double idealSine = IdealRmsError(sine, scale, levels);
    const double idealNoise = IdealRmsError(noise, scale, levels);
    char row[256];
    std::snprintf(row, sizeof row, "| %s | %d | %.3f | %.3f | %.1f | %.1f | %.3f | %.3f |", definition.Conversion.Name.c_str(),
                  levels, sineError, idealSine, 20 * std::log10(sineRms / sineError),
                  20 * std::log10(sineRms / idealSine), noiseError, idealNoise);
    std::cout << row << "\n";
    RecordProperty("conversion_" + std::to_string(definition.Index), row);
    // Levels the TED cannot space evenly cost something, but never more than
    // two thirds on top of the ideal.
    EXPECT_LE(sineError, 1.67 * idealSine) << definition.Conversion.Name;
    EXPECT_LE(noiseError, 1.67 * idealNoise) << definition.Conversion.Name;
    figures.push_back({levels, sineError, noiseError});
  }
  std::sort(figures.begin(), figures.end(), [](const Figures& a, const Figures& b) { return a.Levels < b.Levels; });
  for (size_t i = 1; i < figures.size(); ++i) {
    EXPECT_LT(figures[i].Sine, figures[i - 1].Sine) << figures[i].Levels << " levels";
    EXPECT_LT(figures[i].Noise, figures[i - 1].Noise) << figures[i].Levels << " levels";
  }
}

}  // namespace
}  // namespace brasslark
