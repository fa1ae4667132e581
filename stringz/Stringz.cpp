#include "stringz/Stringz.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>

namespace stringz {

namespace {

// Every text here is a counted byte string: bytes from 128 up are ordinary
// characters (letters of the ANSI code page), and a NUL byte is a control
// character like any other, never the end of the text.
unsigned Byte(char c) { return static_cast<unsigned char>(c); }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Value of a hexadecimal digit (0 to 9, A to F, a to f), or nullopt.
std::optional<unsigned> HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

bool StartsWith(std::string_view s, char c) { return !s.empty() && s.front() == c; }

// Reads one or more digits of the radix that make up the whole of `digits`.
// Gives nullopt on an empty text, on any other character and as soon as the
// value passes `limit`; leading zeros are fine however many there are.
std::optional<uint32_t> ReadDigits(std::string_view digits, unsigned radix, uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    std::optional<unsigned> digit = HexDigitValue(c);
    if (!digit || *digit >= radix) return std::nullopt;
    value = value * radix + *digit;
    if (value > limit) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

// Length of the hexadecimal prefix at the start of `s`: "$", "x", "X",
// "0x" or "0X"; 0 when there is none.
size_t HexPrefixLength(std::string_view s) {
  if (StartsWith(s, '$') || StartsWith(s, 'x') || StartsWith(s, 'X')) return 1;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) return 2;
  return 0;
}

// The strict reading behind TryToInteger: nullopt for every text that is not
// exactly one of the accepted forms.
std::optional<int32_t> ReadInteger(std::string_view s) {
  size_t blanks = 0;
  while (blanks < s.size() && s[blanks] == ' ') ++blanks;
  std::string_view rest = s.substr(blanks);

  if (size_t prefix = HexPrefixLength(rest)) {
    // Up to eight hexadecimal digits form a 32-bit two's-complement pattern,
    // so $FFFFFFFF is -1 and $80000000 the most negative value.
    std::optional<uint32_t> pattern = ReadDigits(rest.substr(prefix), 16, UINT32_MAX);
    if (!pattern) return std::nullopt;
    return static_cast<int32_t>(*pattern);
  }

  bool negative = StartsWith(rest, '-');
  if (negative || StartsWith(rest, '+')) rest.remove_prefix(1);
  uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX};
  std::optional<uint32_t> magnitude = ReadDigits(rest, 10, limit);
  if (!magnitude) return std::nullopt;
  // Negate in unsigned arithmetic so that 2147483648 becomes INT32_MIN.
  return static_cast<int32_t>(negative ? 0u - *magnitude : *magnitude);
}

}  // namespace

bool IsWhiteSpace(char c) { return Byte(c) <= 32; }

std::string Trim(std::string_view s) {
  size_t first = 0;
  size_t end = s.size();
  while (first < end && IsWhiteSpace(s[first])) ++first;
  while (end > first && IsWhiteSpace(s[end - 1])) --end;
  return std::string(s.substr(first, end - first));
}

int32_t LastPos(std::string_view sub, std::string_view s) {
  // An empty sub is found behind the last byte, except in an empty text.
  if (s.empty()) return 0;
  const size_t at = s.rfind(sub);
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at + 1);
}

std::string GroupDigits(std::string_view digits) {
  // Log lines must read the same under every locale, so the grouping is
  // done here by hand: a "," before every group of three counted from the
  // right.
  std::string result;
  result.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back(',');
    result.push_back(digits[i]);
  }
  return result;
}

std::string ThousandsStr(int64_t n) {
  std::string decimal = std::to_string(n);
  if (StartsWith(decimal, '-')) return "-" + GroupDigits(std::string_view(decimal).substr(1));
  return GroupDigits(decimal);
}

std::string HertzText(int64_t rate) { return ThousandsStr(rate) + " Hz"; }

bool IsNumber(std::string_view s) {
  std::string text = Trim(s);
  std::string_view rest = text;
  if (StartsWith(rest, '-')) rest.remove_prefix(1);
  unsigned radix = 10;
  if (StartsWith(rest, '$')) {
    rest.remove_prefix(1);
    radix = 16;
  }
  if (rest.empty()) return false;
  return std::all_of(rest.begin(), rest.end(), [radix](char c) {
    std::optional<unsigned> digit = HexDigitValue(c);
    return digit && *digit < radix;
  });
}

// Reads the number texts that users and definition files write by hand:
// player-table bytes and the replay speed. It never raises, because one odd
// item must not end a whole batch after its output file has been opened:
// - Anything that is not an optional "-", an optional "$" and digits of the
//   radix, once white space at both ends and every "," are gone, reads as 0.
// - Digits beyond the 32-bit range (a decimal value outside -2147483648 to
//   2147483647, a hexadecimal value above $FFFFFFFF) read as 0 as well.
// - White space that only comes to an end once the commas are gone ("1 ,",
//   ",<TAB>7") is trimmed again, so those texts read as the number they show.
// - "-" before "$" is a negative hexadecimal number: "$" and its digits give a
//   32-bit pattern as in TryToInteger, which is then negated within 32 bits, so
//   "-$10" is -16 and "-$FFFFFFFF" is 1.
int32_t NumberOf(std::string_view s) { return TryNumberOf(s).value_or(0); }

std::optional<int32_t> TryNumberOf(std::string_view s) {
  std::string text = Trim(s);
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  if (!IsNumber(text)) return std::nullopt;
  text = Trim(text);
  if (text.size() >= 2 && text[0] == '-' && text[1] == '$') {
    std::optional<int32_t> pattern = ReadInteger(std::string_view(text).substr(1));
    if (!pattern) return std::nullopt;
    return static_cast<int32_t>(0u - static_cast<uint32_t>(*pattern));
  }
  return ReadInteger(text);
}

std::optional<int32_t> TryToInteger(std::string_view s) { return ReadInteger(s); }

int64_t RoundHalfEven(double value) {
  double whole = std::floor(value);
  double fraction = value - whole;
  if (fraction > 0.5) return static_cast<int64_t>(whole) + 1;
  if (fraction < 0.5) return static_cast<int64_t>(whole);
  int64_t lower = static_cast<int64_t>(whole);
  return lower % 2 == 0 ? lower : lower + 1;
}

std::string FixedText(double value, int decimals) {
  // Unlike printf, to_chars never takes the locale's decimal comma; its
  // digits are the ones printf gives in the C locale.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

namespace {

// "1,234.50" from "1234.50": the digits ahead of the point grouped.
std::string WithWholeDigitsGrouped(std::string_view fixed) {
  const bool negative = StartsWith(fixed, '-');
  if (negative) fixed.remove_prefix(1);
  const std::size_t point = std::min(fixed.find('.'), fixed.size());
  return (negative ? "-" : "") + GroupDigits(fixed.substr(0, point)) + std::string(fixed.substr(point));
}

}  // namespace

std::string SecondsText(double seconds) { return WithWholeDigitsGrouped(FixedText(seconds, 2)); }

std::string SecondsText(int64_t samples, int32_t rate) {
  if (rate <= 0) return "0.00";
  const int64_t hundredths = (200 * samples + rate) / (2 * int64_t{rate});
  const int64_t cents = hundredths % 100;
  return WithWholeDigitsGrouped(std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents));
}

}  // namespace stringz
