/*
 * Packs 2-bit codes into data bytes, unpacks them, and replays codes through a state table.
 */
#include "main/player/DeltaTable.h"

namespace brasslark {

std::vector<uint8_t> PackDeltaCodes(std::span<const uint8_t> codes) {
  std::vector<uint8_t> packed((codes.size() + DeltaCodes - 1) / DeltaCodes, 0);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Codes 1, 2, 3, 0 give 0x40 | 0x02 | 0x30 | 0x00 = 0x72; the mask keeps larger values out of
    // neighbouring codes.
    packed[i / DeltaCodes] |= static_cast<uint8_t>((codes[i] & 3) << DeltaCodeShifts[i % DeltaCodes]);
  }
  return packed;
}

std::vector<uint8_t> UnpackDeltaCodes(std::span<const uint8_t> packed) {
  std::vector<uint8_t> codes;
  codes.reserve(packed.size() * DeltaCodes);
  for (const uint8_t byte : packed) {
    // Fill codes of a partial last byte come out too, so five packed codes return as eight.
    for (const int shift : DeltaCodeShifts) codes.push_back(static_cast<uint8_t>((byte >> shift) & 3));
  }
  return codes;
}

std::vector<uint8_t> DeltaStates(const DeltaTable& table, std::span<const uint8_t> codes) {
  std::vector<uint8_t> states;
  states.reserve(codes.size());
  unsigned state = table.Start;
  for (const uint8_t code : codes) {
    // The check covers a Start outside the table; an empty table yields state 0 throughout.
    state = state < table.Next.size() ? table.Next[state][code & 3] : 0;
    if (state >= table.Next.size()) state = 0;
    states.push_back(static_cast<uint8_t>(state));
  }
  return states;
}

}  // namespace brasslark
