#include "main/converter/OutputWriters.h"

namespace brasslark {

std::vector<uint8_t> WriteProgram(std::vector<uint8_t> packed, const PlayerSettings& settings, LogSink& sink) {
  std::vector<uint8_t> program = BuildPlayerImage(settings, sink);
  program.reserve(program.size() + packed.size() + 1);
  program.insert(program.end(), packed.begin(), packed.end());
  program.push_back(settings.EofByte);
  return program;
}

}  // namespace brasslark
