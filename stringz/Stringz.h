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
std::string ThousandsStr(int32_t n);
bool IsNumber(std::string_view s);
// Lenient reader: never raises; 0 for anything that is not a number, and for
// digits beyond the 32-bit range.
int32_t NumberOf(std::string_view s);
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

}  // namespace stringz
