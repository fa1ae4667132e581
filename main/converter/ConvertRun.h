#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/converter/RunPlan.h"
#include "main/converter/SourceSymbols.h"
#include "main/core/LogSink.h"
#include "main/platform/FileSystem.h"

namespace brasslark {

// Byte buffers that every file of a run reuses. A batch asks for memory once
// instead of once per file (handing it back after each file made the
// allocator return it to the system and fault it in again), and bytes that a
// file is about to overwrite are never cleared first.
struct RunBuffers {
  std::vector<uint8_t> Samples;
  std::vector<uint8_t> Packed;
  std::vector<uint8_t> Output;
};

// An output of the run, and the input it was written for.
struct WrittenOutput {
  std::string Input;
  platform::FileIdentity InputIdentity;
};

// The common file that source text blocks are appended to, as a run finds it
// at its first block and then makes it: whether anything stands in it ahead
// of the next block, and the symbols defined in it, so that every block's
// labels are its own.
struct CommonSourceFile {
  bool HoldsText = false;
  BlockSymbols Symbols;
};

// What the files of one run share: its plan, where it reports, the buffers,
// and what it has said and written so far. A run is one Convert press of the
// window, or the whole command line with all its inputs.
struct ConvertRun {
  ConvertRun(const RunPlan& plan, LogSink& sink) : Plan(plan), Sink(sink) {}

  const RunPlan& Plan;
  LogSink& Sink;
  RunBuffers Buffers;
  // The outputs written so far (by their PathKey), each with the input it was
  // written for: a later input whose output would take the place of one of
  // them is not converted.
  std::map<std::string, WrittenOutput> Outputs;
  // Whether the plan's warnings have been said, before the run's first file.
  bool WarningsSaid = false;
  // Whether the run has said that the common file holds programs back to
  // back.
  bool ProgramsAppendedSaid = false;
  // With source text into one common file, from its first block on.
  std::optional<CommonSourceFile> CommonSource;
};

// Says the plan's warnings, once in a run.
void SayPlanWarnings(ConvertRun& run);

}  // namespace brasslark
