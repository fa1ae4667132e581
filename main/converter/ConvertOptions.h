#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "main/audio/RecordingPreparation.h"
#include "main/converter/AsmSyntax.h"
#include "main/player/PlayerOptions.h"

namespace brasslark {

enum class OutputKind { Program, Data, Source };

// How a Convert press converts, as the window (or the command line) gives it;
// what it converts (a file, or a pattern holding "*" or "?") is given beside
// it. A run works these out once (RunFor).
struct ConvertOptions : PlayerOptions {
  std::string DestText;   // folder prefix ending in a separator, or the common file with OneFile
  OutputKind Kind = OutputKind::Program;
  bool OneFile = false;   // append every input's complete output to DestText
  // How loud a recording is made on the way: by default at the level that
  // measures best with the conversion in use. The converter's own 8-bit
  // inputs keep their samples as they are.
  LevelOption Level{LevelChoice::Measured, 0.0};
  // Source text: the assembler syntax it is written in, and the address its
  // data goes to (an origin line at the top of a file), which without one is
  // left to the program that includes the text.
  AsmSyntax Syntax = AsmSyntax::Db;
  std::optional<uint16_t> AsmOrigin;
};

// Whether the output is a program with the delta player: the delta player
// travels only in a program, with its table; packed data and source text
// keep the width's values.
constexpr bool MakesDeltaProgram(const ConvertOptions& options) {
  return options.Kind == OutputKind::Program && options.Player == PlayerKind::Delta;
}

}  // namespace brasslark
