#pragma once

#include <cstdint>
#include <string>

namespace brasslark {

// One conversion definition, three lines of convert.ini kept exactly as read.
struct TConversion {
  std::string Name;         // shown in the conversion list
  int32_t ValueCount = 0;   // items of the ranges line split at ";", blanks behind the last ";" not one
  std::string Ranges;       // run lengths separated by ";"
  std::string PlayerTable;  // TED $FF11 bytes separated by ","

  bool operator==(const TConversion&) const = default;
};

// The table holds at most this many definitions.
inline constexpr int MaxConversions = 100;

}  // namespace brasslark
