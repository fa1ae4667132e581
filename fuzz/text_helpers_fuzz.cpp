// The text and number helpers on any bytes, checked against what their
// comments promise. The input is split at its first byte 0xFF into a text and
// a second text (a part to look for).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "stringz/Stringz.h"

namespace {

std::string WithoutCommas(std::string_view s) {
  std::string result(s);
  result.erase(std::remove(result.begin(), result.end(), ','), result.end());
  return result;
}

void CheckNumberReaders(std::string_view s) {
  // What TryToInteger reads is written back the same.
  const std::optional<int32_t> strict = stringz::TryToInteger(s);
  if (strict) FUZZ_CHECK(stringz::TryToInteger(std::to_string(*strict)) == *strict);

  // NumberOf never raises, and gives 0 for every text that is not a number
  // once trimmed and rid of its commas.
  const int32_t lenient = stringz::NumberOf(s);
  if (!stringz::IsNumber(WithoutCommas(stringz::Trim(s)))) FUZZ_CHECK(lenient == 0);
  // A plain decimal number reads the same with both readers.
  if (strict && !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos) {
    FUZZ_CHECK(lenient == *strict);
  }
}

void CheckTextHelpers(std::string_view s, std::string_view other) {
  const std::string trimmed = stringz::Trim(s);
  FUZZ_CHECK(trimmed.empty() || (!stringz::IsWhiteSpace(trimmed.front()) && !stringz::IsWhiteSpace(trimmed.back())));
  FUZZ_CHECK(s.find(trimmed) != std::string_view::npos);
  FUZZ_CHECK(stringz::Trim(trimmed) == trimmed);

  // LastPos: the 1-based position of the last occurrence, 0 for none.
  const int32_t position = stringz::LastPos(other, s);
  if (position > 0) {
    FUZZ_CHECK(s.substr(static_cast<std::size_t>(position) - 1, other.size()) == other);
    FUZZ_CHECK(s.rfind(other) == static_cast<std::size_t>(position) - 1);
  } else {
    FUZZ_CHECK(s.empty() || s.find(other) == std::string_view::npos);
  }
}

void CheckDigitGrouping(std::string_view s) {
  // GroupDigits only puts "," between groups of three.
  const std::string grouped = stringz::GroupDigits(s);
  FUZZ_CHECK(grouped.size() == s.size() + (s.empty() ? 0 : (s.size() - 1) / 3));
  std::string back = grouped;
  for (std::size_t i = grouped.size(); i >= 4; i -= 4) {
    FUZZ_CHECK(grouped[i - 4] == ',');
    back.erase(i - 4, 1);
  }
  FUZZ_CHECK(back == s);

  int32_t n = 0;
  std::memcpy(&n, s.data(), std::min(s.size(), sizeof n));
  const std::string thousands = stringz::ThousandsStr(n);
  FUZZ_CHECK(WithoutCommas(thousands) == std::to_string(n));
  FUZZ_CHECK(thousands.find("-,") == std::string::npos);

  double value = 0;
  std::memcpy(&value, s.data(), std::min(s.size(), sizeof value));
  // Within the range where every double still has a fraction to round.
  if (std::isfinite(value) && std::fabs(value) < 1e15) {
    const int64_t rounded = stringz::RoundHalfEven(value);
    const double distance = std::fabs(value - static_cast<double>(rounded));
    FUZZ_CHECK(distance <= 0.5);
    if (distance == 0.5) FUZZ_CHECK(rounded % 2 == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\xFF');
  const std::string_view text = input.substr(0, split);
  const std::string_view other = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  CheckNumberReaders(text);
  CheckTextHelpers(text, other);
  CheckDigitGrouping(text);
  return 0;
}
