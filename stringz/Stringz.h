#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// String and number helpers shared by every part of the system. Strings are
// 8-bit byte strings (no transcoding); positions are 1-based; white space is
// every byte from 0 to 32. Every function returns a new value.
namespace stringz {

// Raised by ToInteger for a text it cannot read. Its message is
// "'TEXT' is not a valid integer value".
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(std::string_view text);
};

bool IsWhiteSpace(char c);
std::string Trim(std::string_view s);

int32_t LastPos(std::string_view sub, std::string_view s);
std::string DropLeft(std::string_view s, int32_t n);
std::string RightChars(std::string_view s, int32_t n);
std::string RemoveFirst(std::string_view s, std::string_view sub);
std::vector<std::string> SplitStr(std::string_view s, std::string_view separator);
std::string ThousandsStr(int32_t n);
bool IsNumber(std::string_view s);
// Lenient reader: never raises; 0 for anything that is not a number, and for
// digits beyond the 32-bit range.
int32_t NumberOf(std::string_view s);
// Strict reader; raises ConversionError.
int32_t ToInteger(std::string_view s);
// The same strict reading without raising: nothing for every text that
// ToInteger refuses. For callers that meet many unreadable texts in a row.
std::optional<int32_t> TryToInteger(std::string_view s);
std::string GroupDigits(std::string_view digits);

// Floating-point quotients become integers by rounding to the nearest integer,
// a tie going to the even one: 295574.5 gives 295574, 56.5 gives 56.
int64_t RoundHalfEven(double value);

}  // namespace stringz
