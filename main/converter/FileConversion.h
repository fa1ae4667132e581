#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "main/converter/ConvertRun.h"
#include "main/core/Files.h"

namespace brasslark {

// What the conversion of one input made in memory: what a Convert press
// would write for it, and the samples it packs.
struct ConvertedInMemory {
  // The bytes of the input's own output file (what the one-file option
  // appends to the common file).
  std::vector<uint8_t> Output;
  // The samples packed into it, as the player's values see them: 8-bit,
  // unsigned (128 is silence), in playing order; the k-th plays as the k-th
  // value. A last sample that a width leaves out is not among them.
  std::vector<uint8_t> PackedSamples;
  // How many samples of the input were cut to fit (0 when it all fits).
  int64_t SamplesCut = 0;
};

// The conversion of one input file of a run, as a pipeline of values in the
// order the data flows (FileConversion.cpp):
//   OpenInput      the open input      -> OpenedInput: its size and first bytes
//   Recognize                          -> Recognition: what those bytes say it is
//   KeepSamples                        -> KeptSamples: what the output keeps of it
//                                         and where, its speed; a recording is
//                                         decoded and prepared here
//   PlaceOutput    (files only)        -> the output's place, neither the input
//                                         nor an earlier output of the run
//   ReadSamples                        -> the samples; the input is closed
//   MakeOutput                         -> OutputBytes: packed, the end marker,
//                                         the kind's bytes in the run's buffer
//   WriteOutput    (files only)        -> the committed output file
// Each stage logs what it finds; a file that is not converted (missing, a
// folder, too small, refused or undecodable, its own output or another
// input's) is told and ends the pipeline. A failing file operation throws
// FileError; the input and an unfinished output are closed and undone.
//
// input: the file named fileName as InputFile::OpenIfExists(fileName) gave
// it, nothing when no file is there.

// Converts the file and returns true once its output is written; false for a
// file that is not converted, and for packed data or source text that holds
// every byte from 1 to 255, which is written with 255 as its end marker all
// the same. The run's plan is for OutputTarget::File.
bool ConvertFile(ConvertRun& run, const std::string& fileName, std::optional<InputFile> input);

// The same pipeline without its output file, for a plan with
// OutputTarget::Memory: the bytes are made in memory, nothing is written, so
// no output can take the input's place. Nothing when the file is not
// converted.
std::optional<ConvertedInMemory> ConvertFileInMemory(ConvertRun& run, const std::string& fileName,
                                                     std::optional<InputFile> input);

}  // namespace brasslark
