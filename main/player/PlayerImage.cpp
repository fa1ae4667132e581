#include "main/player/PlayerImage.h"

namespace brasslark {

// Placeholder until the player image is built: an empty player keeps the
// program file's data layout.
std::vector<uint8_t> BuildPlayerImage(const PlayerSettings&, LogSink&) { return {}; }

}  // namespace brasslark
