/*
 * Appends a finished program to the output buffer, behind whatever it already holds.
 */
#include "main/converter/OutputWriters.h"

namespace brasslark {

void WriteProgram(std::span<const uint8_t> packed, const PlayerSettings& settings, LogSink& sink,
                  std::vector<uint8_t>& output) {
  const std::vector<uint8_t> player = BuildPlayerImage(settings, sink);
  output.reserve(output.size() + player.size() + packed.size() + 1);
  output.insert(output.end(), player.begin(), player.end());
  output.insert(output.end(), packed.begin(), packed.end());
  // The packed data must not hold this value, since the player watches for it as the end.
  output.push_back(settings.EofByte);
}

}  // namespace brasslark
