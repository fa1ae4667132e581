/*
 * Appends the packed bytes unchanged behind whatever output already holds, adding no end marker.
 */
#include "main/converter/OutputWriters.h"

namespace brasslark {

void WriteData(std::span<const uint8_t> packed, const OutputFacts&, LogSink&, std::vector<uint8_t>& output) {
  output.insert(output.end(), packed.begin(), packed.end());
}

}  // namespace brasslark
