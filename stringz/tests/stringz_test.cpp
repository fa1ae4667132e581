/*
 * Holds the string and number helpers to exact results, with tables of inputs and expected outputs
 * that a loop walks row by row. The loops attach the current row to a failure, through
 * SCOPED_TRACE or a streamed message. The tests share case types and a printer but no mutable
 * state, so they can run in any order. Rows with a NUL use the s suffix, which keeps the bytes
 * behind it; a plain literal would end there.
 */
#include "stringz/Stringz.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <cstdio>
#include <string>

using namespace std::string_literals;

namespace stringz {
namespace {

// Shows a byte string in a failure message with control bytes and bytes from
// 128 up escaped, so a NUL or a code-page letter is visible.
std::string Shown(std::string_view s) {
  std::string shown = "\"";
  for (char c : s) {
    unsigned byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown + "\"";
}

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(Trim, RemovesBytesUpToBlankAtBothEndsOnly) {
  // The NUL row loses two bytes in front and one behind but keeps the one between a and b, so
  // trimming must go by length, not by a terminator.
  const TextCase cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\r\n abc \x1f ", "abc"},
      {"a b", "a b"},
      {"\0\0a\0b\0"s, "a\0b"s},     // NUL is a control character, not an end
      {"\xA0x\xA0", "\xA0x\xA0"},  // a no-break space of the code page is a letter
      {"\x7F!\xFF", "\x7F!\xFF"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(Shown(c.input));
    EXPECT_EQ(Trim(c.input), c.expected);
  }
}

TEST(IsWhiteSpace, IsEveryByteFromZeroToBlank) {
  // The counter is an int because a char could not reach 256. Codes from 128 up become negative
  // where char is signed, so comparing the plain char with 32 would take them for white space.
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(IsWhiteSpace(static_cast<char>(code)), code <= 32);
  }
}

TEST(LastPos, GivesOneBasedPositionOfLastOccurrence) {
  struct Case {
    std::string sub, s;
    int32_t expected;
  };
  const Case cases[] = {
      {"\\", "C:\\Music\\Samples\\drum.raw", 17},
      {"/", "dir/sub/file.raw", 8},
      {"\\", "drum.raw", 0},
      {"\\", "", 0},
      {"\\", "\\", 1},
      {".", "a.b.c", 4},
      {"ab", "a", 0},
      {"\\", "a\0\\b\0"s, 3},
      {"\xE9", "caf\xE9 \xE9t\xE9s", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.sub) + " in " + Shown(c.s));
    EXPECT_EQ(LastPos(c.sub, c.s), c.expected);
  }
}

TEST(ThousandsStr, GroupsDigitsBehindTheSign) {
  struct Case {
    int64_t n;
    std::string expected;
  };
  // The sign must not count as a digit: -100 has three digits and gets no comma, where grouping
  // its four characters would give "-,100". INT64_MIN has no positive int64_t counterpart, so
  // negating it before writing the digits would overflow.
  const Case cases[] = {
      {0, "0"},
      {123, "123"},
      {44100, "44,100"},
      {100000, "100,000"},
      {121344, "121,344"},
      {1234567, "1,234,567"},
      {-100, "-100"},
      {-999, "-999"},
      {-1234, "-1,234"},
      {-100000, "-100,000"},
      {INT32_MAX, "2,147,483,647"},
      {INT32_MIN, "-2,147,483,648"},
      // Counts of samples and sizes of files beyond 32 bits.
      {int64_t{1} << 32, "4,294,967,296"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(ThousandsStr(c.n), c.expected);
  }
}

TEST(HertzText, IsTheGroupedRateAndItsUnit) {
  EXPECT_EQ(HertzText(6928), "6,928 Hz");
  EXPECT_EQ(HertzText(44100), "44,100 Hz");
  EXPECT_EQ(HertzText(0), "0 Hz");
}

TEST(GroupDigits, InsertsCommaBetweenGroupsOfThree) {
  const TextCase cases[] = {
      {"", ""},
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000"},
      {"121344", "121,344"},
      {"1234567890123", "1,234,567,890,123"},  // byte counts may pass 32 bits
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(GroupDigits(c.input), c.expected);
  }
}

TEST(IsNumber, AcceptsOptionalMinusOptionalDollarAndDigitsOfTheRadix) {
  struct Case {
    std::string s;
    bool expected;
  };
  // Literals are split where a digit follows an escape: "\042" in one piece would be a single
  // octal escape, and "\xA05" a single hexadecimal one. The sign comes before the dollar, so
  // "-$1f" is a number and "$-1" is not.
  const Case cases[] = {
      {"-$1f", true},  {"007", true},    {"0", true},       {"-0", true},
      {"$FFFFFFFF", true}, {"$abcdef", true}, {"  12  ", true}, {"\t5\n", true},
      {"99999999999", true},  // no range check here
      {"\0" "42\0"s, true},
      {"$", false},    {"-", false},     {"-$", false},     {"", false},
      {"   ", false},  {"1 2", false},   {"1.5", false},    {"+1", false},
      {"$-1", false},  {"--1", false},   {"- 1", false},    {"0x10", false},
      {"x10", false},  {"1,000", false}, {"12a", false},    {"$1g", false},
      {"1\0" "2"s, false},
      {"\xB2", false},  // superscript two of the code page is not a digit
      {"\xA0" "5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Shown(c.s));
    EXPECT_EQ(IsNumber(c.s), c.expected);
  }
}

struct NumberCase {
  std::string s;
  int32_t expected;
};

TEST(NumberOf, ReadsLenientlyAndNeverRaises) {
  // "$FFFFFFFF" is the pattern of -1, so "-$FFFFFFFF" is 1. Negating "$80000000" gives a value one
  // past INT32_MAX, which in 32 bits is INT32_MIN again.
  const NumberCase cases[] = {
      {" 1,234 ", 1234},
      {"1,000,000", 1000000},
      {"$1F", 31},
      {"$1f", 31},
      {"-12", -12},
      {"$FFFFFFFF", -1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"\0 42 \0"s, 42},
      // Not a number: 0.
      {"", 0},
      {"-", 0},
      {"$", 0},
      {",,,", 0},
      {"+5", 0},
      {"0x10", 0},
      {"word", 0},
      {"$-1", 0},
      {"1\0" "2"s, 0},
      {"\xA0" "5", 0},
      // Beyond the 32-bit range: 0, like any other text that is no number.
      {"99999999999", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$100000000", 0},
      {"-$100000000", 0},
      // Negative hexadecimal: the 32-bit pattern negated.
      {"-$10", -16},
      {"-$FFFFFFFF", 1},
      {"-$80000000", INT32_MIN},
      // White space that only reaches an end once the commas are gone.
      {"1, ", 1},
      {"1 ,", 1},
      {",\t7", 7},
      {" 1\t, ", 1},
      {"-$1 ,", -1},
  };
  // A text that really is zero does not belong in this table: the second check takes an expected 0
  // as no number and would want nothing from TryNumberOf. Such texts are in the next test.
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(Shown(c.s));
    EXPECT_EQ(NumberOf(c.s), c.expected);
    // None of these texts is a zero: 0 means no number.
    EXPECT_EQ(TryNumberOf(c.s), c.expected == 0 ? std::nullopt : std::optional<int32_t>(c.expected));
  }
}

// A text that holds the number zero is told apart from one that holds none.
TEST(TryNumberOf, TellsZeroFromNoNumber) {
  for (const char* zero : {"0", " 0 ", "$0", "-0", "000", "0,"}) {
    SCOPED_TRACE(zero);
    EXPECT_EQ(TryNumberOf(zero), std::optional<int32_t>(0));
  }
  for (const char* none : {"", " ", "fast", "0.5", "0x0", "$"}) {
    SCOPED_TRACE(none);
    EXPECT_EQ(TryNumberOf(none), std::nullopt);
  }
}

TEST(TryToInteger, ReadsEveryAcceptedForm) {
  const NumberCase cases[] = {
      {"16", 16},
      {"  16", 16},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-00000000002147483648", INT32_MIN},
      {"$10", 16},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"$abCD", 0xABCD},
      {"$0000000000FF", 255},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(Shown(c.s));
    // An empty optional equals no int32_t, so finding nothing fails even the "-0" row, which
    // expects 0.
    EXPECT_EQ(TryToInteger(c.s), c.expected);
  }
}

TEST(TryToInteger, FindsNothingInAnyOtherText) {
  // NumberOf accepts several of these: it trims "16 " and "\t16", drops the comma of "1,000" and
  // negates "-$10". Here nothing may follow the digits, and a sign excludes hexadecimal.
  const std::string rejected[] = {
      "",           "  ",          "16 ",        "\t16",       "16\n",
      "1 6",        "1.0",         "1,000",      "+",          "-",
      "$",          "0x",          "x",          "-$10",       "+$10",
      "-x10",       "- 1",         "$G",         "\xB2",       "1\0"s,
      "2147483648", "-2147483649", "$100000000", "99999999999999999999999",
  };
  for (const std::string& text : rejected) {
    SCOPED_TRACE(Shown(text));
    EXPECT_EQ(TryToInteger(text), std::nullopt);
  }
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
  // Halves are exact in binary, so these are true ties: rounding them up would give 57 for 56.5
  // and 1 for 0.5. 2.4999 and 2.5001 stand on either side of a tie.
  const struct {
    double value;
    int64_t expected;
  } cases[] = {
      {295574.5, 295574}, {56.5, 56},  {57.5, 58},  {0.5, 0},     {1.5, 2},
      {2.4999, 2},        {2.5001, 3}, {-0.5, 0},   {-1.5, -2},   {-2.6, -3},
      {112.55859375, 113}, {0.0, 0},   {886723.5, 886724},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.expected);
  }
}


struct FixedCase {
  const char* Name;
  double Value;
  int Decimals;
  const char* Text;
};

class FixedTexts : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedTexts, RoundToTheDecimalsAsked) {
  EXPECT_EQ(FixedText(GetParam().Value, GetParam().Decimals), GetParam().Text);
}

// The closing lambda names the cases, so a failure reads
// Numbers/FixedTexts.RoundToTheDecimalsAsked/TieToEven instead of ending in a number. NoDecimals
// is a tie too: 7.5 goes to the even 8, and no point is written.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FixedTexts,
    ::testing::Values(FixedCase{"Whole", 2.0, 2, "2.00"}, FixedCase{"Negative", -1.5, 2, "-1.50"},
                      FixedCase{"RoundsUp", 2.226, 2, "2.23"}, FixedCase{"RoundsDown", 2.224, 2, "2.22"},
                      // 0.125 is exact in binary: a true tie goes to the even digit.
                      FixedCase{"TieToEven", 0.125, 2, "0.12"}, FixedCase{"NoDecimals", 7.5, 0, "8"},
                      FixedCase{"Large", 1234567.891, 2, "1234567.89"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The log lines wrote these numbers with printf before; every value must keep
// its digits.
TEST(FixedText, GivesTheDigitsOfPrintfInTheCLocale) {
  // Thousandths bring near ties: 1.005 is stored slightly below itself and gives "1.00". Eighths
  // bring exact ties such as 0.125, and the other two formulas long fractions. Small negative
  // values count as well: -0.001 must read "-0.00", as printf keeps the sign.
  for (int n = -20000; n <= 20000; ++n) {
    for (const double value : {n / 1000.0, n / 8.0, n / 6928.0, n * 0.3371}) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.2f", value);
      // ASSERT ends the test at the first mismatch; EXPECT could report 160,004 of them, four for
      // each of 40,001 values of n.
      ASSERT_EQ(FixedText(value, 2), expected) << value;
    }
  }
}

TEST(SecondsText, HundredthsWithTheWholeSecondsGrouped) {
  EXPECT_EQ(SecondsText(1.3), "1.30");
  EXPECT_EQ(SecondsText(0.0), "0.00");
  EXPECT_EQ(SecondsText(6069.456), "6,069.46");
  EXPECT_EQ(SecondsText(-1234.5), "-1,234.50");
}

struct SamplesSecondsCase {
  int64_t Samples;
  int32_t Rate;
  const char* Text;
};

TEST(SecondsText, OfSamplesReadTheSameUnderEveryLocale) {
  // 121,344 samples at 6,928 Hz last 17.51501 seconds, just past the half hundredth at 17.515,
  // hence "17.52"; one sample fewer would give "17.51". The row with rate 0 must give "0.00"
  // without dividing.
  for (const SamplesSecondsCase& testCase :
       {SamplesSecondsCase{0, 6928, "0.00"}, SamplesSecondsCase{121344, 6928, "17.52"},
        SamplesSecondsCase{6928, 6928, "1.00"}, SamplesSecondsCase{69, 6928, "0.01"},
        SamplesSecondsCase{482976, 14, "34,498.29"}, SamplesSecondsCase{5, 0, "0.00"}}) {
    EXPECT_EQ(SecondsText(testCase.Samples, testCase.Rate), testCase.Text)
        << testCase.Samples << " samples at " << testCase.Rate << " Hz";
  }
}

}  // namespace
}  // namespace stringz
