#include "main/converter/OutputWriters.h"

namespace brasslark {

std::vector<uint8_t> WriteData(std::vector<uint8_t> packed, const PlayerSettings&, LogSink&) { return packed; }

}  // namespace brasslark
