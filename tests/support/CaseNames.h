#pragma once

// Names for the cases of parameterised tables. Without a name generator
// GoogleTest numbers the cases and prints each row's raw bytes beside the
// number; a case's name must be letters, digits and underscores, so rows
// described in words or by numbers get their name from these.

#include <string>
#include <string_view>

namespace testsupport {

// A description as a name: "text $80 for 44100" gives "Text80For44100".
// Letters and digits stay, each word starts with a capital letter, a minus
// sign before a digit reads "Minus" ("rate -8000" gives "RateMinus8000"),
// every other character only parts words.
std::string CaseName(std::string_view description);

// A byte as two hexadecimal digits, as the TED's registers are written:
// 0x9F gives "9F".
std::string HexName(unsigned byte);

}  // namespace testsupport
