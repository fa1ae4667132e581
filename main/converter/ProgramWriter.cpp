#include "main/converter/OutputWriters.h"

namespace brasslark {

void WriteProgram(std::span<const uint8_t> packed, const OutputFacts& facts, LogSink&,
                  std::vector<uint8_t>& output) {
  // A player table that does not match its values is the conversion's
  // fault, not the file's: the run has said so once, before its first file.
  DiscardingLogSink saidOnce;
  const std::vector<uint8_t> player = BuildPlayerImage(facts.Player, saidOnce);
  output.reserve(output.size() + player.size() + packed.size() + 1);
  output.insert(output.end(), player.begin(), player.end());
  output.insert(output.end(), packed.begin(), packed.end());
  output.push_back(facts.Player.EofByte);
}

}  // namespace brasslark
