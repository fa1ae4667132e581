#pragma once

#include <string>
#include <string_view>

#include "main/converter/ConvertOptions.h"
#include "main/converter/OutputWriters.h"
#include "main/converter/RunPlan.h"

namespace brasslark {

// What sets the output kinds apart: a new kind is one more row here.
struct OutputKindTraits {
  OutputWriter Write;
  // The extension of an output's own file; empty keeps the input's name.
  std::string_view Extension;
  // Whether the output carries the player, which needs the replay speed.
  bool HasPlayer;
};

const OutputKindTraits& TraitsOf(OutputKind kind);

// Whether an input holds the samples themselves or is a recording that is
// decoded on the way.
enum class InputKind { Samples, Recording };

// The output path of one input when every input gets its own file (a
// destination folder or name prefix, or beside the input): the destination
// text (or the input's folder) followed by the input's base name, with the
// kind's extension ("prg" for programs, "asm" for
// source text); data keeps the input's name, but for a recording, whose name
// ("song.flac") would tell a reader of the data a lie, "bin" takes the place
// of its extension.
std::string OutputPathFor(const Destination& destination, OutputKind kind, const std::string& inputName,
                          InputKind input = InputKind::Samples);

}  // namespace brasslark
