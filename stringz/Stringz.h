#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// String and number helpers shared by every part of the system. Strings are
// 8-bit byte strings (no transcoding); positions are 1-based; white space is
// every byte from 0 to 32. Every function returns a new value.
namespace stringz {

bool IsWhiteSpace(char c);
std::string Trim(std::string_view s);

int32_t LastPos(std::string_view sub, std::string_view s);
// "1,234,567": the decimal digits grouped by "," behind an optional "-", as
// every count, size and rate of the log is written.
std::string ThousandsStr(int64_t n);
// "6,928 Hz": a rate as the log writes it.
std::string HertzText(int64_t rate);
bool IsNumber(std::string_view s);
// Lenient reader: never raises; 0 for anything that is not a number, and for
// digits beyond the 32-bit range.
int32_t NumberOf(std::string_view s);
// The number NumberOf reads, or nothing where it gives 0 for want of one: a
// text that is not a number, or digits beyond the 32-bit range.
std::optional<int32_t> TryNumberOf(std::string_view s);
// Strict reader: after leading spaces the whole text is one number, an
// optional sign and decimal digits, or "$", "x", "X", "0x" or "0X" and the
// hexadecimal digits of a 32-bit pattern ("$FFFFFFFF" is -1); nothing for
// every other text and for values beyond 32 bits. It never raises, for
// callers that meet many unreadable texts in a row.
std::optional<int32_t> TryToInteger(std::string_view s);
std::string GroupDigits(std::string_view digits);

// Floating-point quotients become integers by rounding to the nearest integer,
// a tie going to the even one: 295574.5 gives 295574, 56.5 gives 56.
int64_t RoundHalfEven(double value);

// "-1.50" for (-1.5, 2): the value with decimals digits behind a point,
// rounded to the nearest (an exact tie to the even digit), the digits printf
// gives in the C locale; never the process locale's decimal comma.
std::string FixedText(double value, int decimals);

// Lengths of sound in seconds, to the hundredth, the whole seconds grouped by
// ",": "1,234.50". Written by hand, so that no locale changes the point or the
// grouping; the caller adds the unit.
std::string SecondsText(double seconds);
// The same for samples played at rate Hz, rounded exactly (a half hundredth
// up): 121,344 samples at 6,928 Hz are "17.52"; "0.00" for a rate of 0 or less.
std::string SecondsText(int64_t samples, int32_t rate);

}  // namespace stringz
