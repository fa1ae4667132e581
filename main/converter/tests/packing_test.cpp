#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "main/converter/Packing.h"

namespace {

using brasslark::CanPackAllOnes;
using brasslark::FreeEndMarker;
using brasslark::MakeSampleValueTable;
using brasslark::PackedLength;
using brasslark::PackSamples;
using brasslark::SampleValueTable;
using brasslark::ValueMapTable;

struct PackCase {
  const char* name;
  int bits;
  std::vector<uint8_t> values;  // the mapped value of sample 0, 1, 2, ...
  std::vector<uint8_t> packed;
};

// Sample byte k maps to values[k], so each case names the mapped values
// directly.
std::vector<uint8_t> Pack(const PackCase& c) {
  ValueMapTable map{};
  std::vector<uint8_t> samples(c.values.size());
  for (std::size_t k = 0; k < c.values.size(); ++k) {
    map[k] = c.values[k];
    samples[k] = static_cast<uint8_t>(k);
  }
  std::vector<uint8_t> out(PackedLength(samples.size(), static_cast<brasslark::StorageWidth>(c.bits)), 0xEE);
  PackSamples(samples, MakeSampleValueTable(map, 0), static_cast<brasslark::StorageWidth>(c.bits), out);
  return out;
}

class PackingTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackingTest, PacksFirstSampleIntoLowestBits) { EXPECT_EQ(Pack(GetParam()), GetParam().packed); }

INSTANTIATE_TEST_SUITE_P(
    Widths, PackingTest,
    ::testing::Values(
        PackCase{"EightBitsOnePerByte", 8, {1, 2, 3}, {1, 2, 3}},
        PackCase{"FourBitsPair", 4, {3, 10}, {0xA3}},
        PackCase{"FourBitsFiveSamplesDropsTheFifth", 4, {1, 2, 3, 4, 5}, {0x21, 0x43}},
        PackCase{"FourBitsSixSamples", 4, {1, 2, 3, 4, 5, 6}, {0x21, 0x43, 0x65}},
        PackCase{"FourBitsOneSampleGivesNothing", 4, {7}, {}},
        PackCase{"TwoBitsNextByteStartsWithFifthSample", 2, {1, 2, 3, 0, 2, 1, 0, 3}, {0x39, 0xC6}},
        PackCase{"OneBit", 1, {1, 0, 0, 0, 0, 0, 0, 1}, {0x81}},
        // A last group reaching past the data: the missing positions are 0.
        PackCase{"TwoBitsPartialGroupPadsWithZero", 2, {3, 3, 3, 3, 3}, {0xFF, 0x03}},
        PackCase{"TwoBitsPartialGroupOfThree", 2, {1, 2, 3, 1, 2, 3, 1}, {0x79, 0x1E}},
        PackCase{"OneBitPartialGroupPadsWithZero", 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0xFF, 0x03}},
        PackCase{"OneBitSingleSample", 1, {1}, {0x01}},
        // Values are ORed in unmasked: a value too wide for its field spills
        // into the next one.
        PackCase{"FourBitsUnmaskedValueSpills", 4, {0x13, 0x02}, {0x33}},
        PackCase{"OneBitUnmaskedValueSpills", 1, {2, 0, 0, 0, 0, 0, 0, 0}, {0x02}}),
    [](const ::testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

// At 8 bits each sample byte gives its own value, wherever it lies in the
// samples and however many there are: the lengths lie around the stretches
// that a processor may look up at once.
struct LengthCase {
  const char* name;
  std::size_t length;
};

class EightBitPackingTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(EightBitPackingTest, LooksUpEverySample) {
  SampleValueTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) table[byte] = static_cast<uint8_t>(byte * 37 + 11);  // every value once
  std::vector<uint8_t> samples(GetParam().length);
  std::vector<uint8_t> expected;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    samples[k] = static_cast<uint8_t>(k * 13 + k / 256);
    expected.push_back(table[samples[k]]);
  }
  std::vector<uint8_t> out(samples.size(), 0xEE);
  PackSamples(samples, table, brasslark::StorageWidth::Bits8, out);
  EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, EightBitPackingTest,
                         ::testing::Values(LengthCase{"None", 0}, LengthCase{"One", 1}, LengthCase{"Sixty3", 63},
                                           LengthCase{"Sixty4", 64}, LengthCase{"Sixty5", 65},
                                           LengthCase{"Twice64Less1", 127}, LengthCase{"Thousands", 5003}),
                         [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST(SampleValueTable, SignFlipIsFoldedIn) {
  ValueMapTable map{};
  map[0] = 11;
  map[128] = 22;
  map[0x7F] = 33;
  // An Impulse Tracker sample byte 128 is a signed zero: it reads map[0].
  const SampleValueTable flipped = MakeSampleValueTable(map, 128);
  EXPECT_EQ(flipped[128], 11);
  EXPECT_EQ(flipped[0], 22);
  EXPECT_EQ(flipped[0xFF], 33);
  const SampleValueTable plain = MakeSampleValueTable(map, 0);
  EXPECT_EQ(plain[128], 22);
  EXPECT_EQ(plain[0], 11);
}

struct MarkerCase {
  const char* name;
  std::vector<uint8_t> packed;
  std::optional<uint8_t> marker;
};

std::vector<uint8_t> AllValuesFrom(int first) {
  std::vector<uint8_t> values(static_cast<std::size_t>(256 - first));
  std::iota(values.begin(), values.end(), static_cast<uint8_t>(first));
  return values;
}

std::vector<uint8_t> AllValuesBut(uint8_t missing) {
  std::vector<uint8_t> values = AllValuesFrom(0);
  values.erase(values.begin() + missing);
  return values;
}

class EndMarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(EndMarkerTest, HighestFreeValueFrom255DownTo1) {
  EXPECT_EQ(FreeEndMarker(GetParam().packed), GetParam().marker);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, EndMarkerTest,
    ::testing::Values(MarkerCase{"NoData", {}, 255},
                      MarkerCase{"255Absent", {0, 1, 254}, 255},
                      MarkerCase{"255Present", {255, 0}, 254},
                      MarkerCase{"OnlyOneFree", AllValuesBut(7), 7},
                      MarkerCase{"OnlyZeroFreeIsNoMarker", AllValuesFrom(1), std::nullopt},
                      MarkerCase{"EveryValue", AllValuesFrom(0), std::nullopt}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// Whether the packer itself gives 255 for some run of samples no longer than
// one group: every sample byte that the map gives a value, and one that it
// leaves at 0, at every place, and last groups of every length.
bool PackerGivesAllOnes(const ValueMapTable& map, std::size_t mapped, brasslark::StorageWidth width) {
  std::vector<uint8_t> alphabet(mapped);
  std::iota(alphabet.begin(), alphabet.end(), uint8_t{0});
  alphabet.push_back(255);  // left at 0 by the map
  const SampleValueTable table = MakeSampleValueTable(map, 0);
  const auto groupLength = static_cast<std::size_t>(brasslark::SamplesPerByte(width));
  for (std::size_t length = 1; length <= groupLength; ++length) {
    std::vector<std::size_t> digits(length, 0);
    for (;;) {
      std::vector<uint8_t> samples(length);
      for (std::size_t k = 0; k < length; ++k) samples[k] = alphabet[digits[k]];
      std::vector<uint8_t> out(PackedLength(length, width));
      PackSamples(samples, table, width, out);
      if (!out.empty() && out[0] == 255) return true;
      std::size_t k = 0;
      while (k < length && ++digits[k] == alphabet.size()) digits[k++] = 0;
      if (k == length) break;
    }
  }
  return false;
}

struct AllOnesCase {
  const char* name;
  int bits;
  std::vector<uint8_t> values;  // the mapped value of sample 0, 1, 2, ...; the rest map to 0
  bool canPack;
};

class AllOnesTest : public ::testing::TestWithParam<AllOnesCase> {};

TEST_P(AllOnesTest, AgreesWithThePacker) {
  const AllOnesCase& c = GetParam();
  ValueMapTable map{};
  std::copy(c.values.begin(), c.values.end(), map.begin());
  const auto width = static_cast<brasslark::StorageWidth>(c.bits);
  EXPECT_EQ(PackerGivesAllOnes(map, c.values.size(), width), c.canPack);
  EXPECT_EQ(CanPackAllOnes(map, width), c.canPack);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, AllOnesTest,
    ::testing::Values(AllOnesCase{"EightBitsThirteenValues", 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
                      AllOnesCase{"EightBitsValue255", 8, {0, 255}, true},
                      AllOnesCase{"FourBitsThirteenValues", 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
                      AllOnesCase{"FourBitsValue15", 4, {1, 15}, true},
                      AllOnesCase{"TwoBitsFourValues", 2, {0, 1, 2, 3}, true},
                      AllOnesCase{"TwoBitsThreeValues", 2, {0, 1, 2}, false},
                      AllOnesCase{"OneBitTwoValues", 1, {0, 1}, true},
                      // Unmasked values spill into the next place's bits.
                      AllOnesCase{"OneBitSpillingValue", 1, {0, 3}, true},
                      AllOnesCase{"FourBitsSpillingValue", 4, {0x1F}, true},
                      AllOnesCase{"TwoBitsSpillingTooLittle", 2, {0, 6}, false}),
    [](const ::testing::TestParamInfo<AllOnesCase>& info) { return std::string(info.param.name); });

}  // namespace
