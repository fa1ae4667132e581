/*
 * Turns descriptions and byte values into names GoogleTest accepts, with ASCII comparisons that no
 * locale can change.
 */
#include "support/CaseNames.h"

namespace testsupport {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string CaseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (std::size_t at = 0; at < description.size(); ++at) {
    const char c = description[at];
    // A minus at the end of the text or before anything but a digit falls to the last branch and
    // only parts words.
    if (c == '-' && at + 1 < description.size() && IsDigit(description[at + 1])) {
      name += "Minus";
      wordStart = false;
    } else if (IsLetter(c) || IsDigit(c)) {
      name += wordStart ? Capital(c) : c;
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return name;
}

// Bits above the low eight are dropped: 0x19F gives "9F".
std::string HexName(unsigned byte) {
  const char* digits = "0123456789ABCDEF";
  return {digits[(byte >> 4) & 0x0F], digits[byte & 0x0F]};
}

}  // namespace testsupport
