#pragma once

#include <string>

namespace brasslark {

enum class OutputKind { Program, Data, Source };

// Where the player's replay speed comes from.
enum class SpeedSource {
  SpeedText,   // the speed box's number text
  SampleRate,  // the WAVE file's own rate
};

// Everything one Convert press reads from the window (or the command line).
struct ConvertOptions {
  std::string InputText;  // one file, or a pattern holding "*" or "?"; untrimmed
  std::string DestText;   // folder prefix ending in "/", or the common file with OneFile
  OutputKind Kind = OutputKind::Program;
  bool OneFile = false;   // append every input's complete output to DestText
  int BitsPerSample = 8;  // 1, 2, 4 or 8
  SpeedSource Speed = SpeedSource::SpeedText;
  std::string SpeedText = "128";
  int FlashColor = 5;     // 0..15
};

}  // namespace brasslark
