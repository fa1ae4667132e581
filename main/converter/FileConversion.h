#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/converter/ConvertRun.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputKinds.h"
#include "main/converter/OutputWriters.h"
#include "main/converter/Packing.h"
#include "main/core/Files.h"
#include "main/core/LogSink.h"
#include "main/player/PlayerImage.h"

namespace brasslark {

// The conversion of one input file, from the open input to the closed output.
// Made fresh for every file; a failing file operation throws FileError, and
// destroying the object then closes the input and undoes the output.
class FileConversion {
 public:
  // input: the file named fileName as InputFile::OpenIfExists(fileName)
  // gave it, nothing when no file is there.
  FileConversion(ConvertRun& run, std::string fileName, std::optional<InputFile> input);

  // Converts the file and returns true once its output is written. A missing
  // file, a folder, a file too small, refused or undecodable, and one that
  // its output would replace are reported in the log and return false; so is
  // packed data or source text that holds every byte from 1 to 255, which is
  // written with 255 as its end marker all the same.
  //
  // With a plan for OutputTarget::Memory the same steps make the same bytes
  // in the run's output buffer and keep the samples they pack
  // (PackedSamples); no output file is opened, so no output can take the
  // input's place, and true means the bytes are made.
  bool ConvertFile();

  // With OutputTarget::Memory, the samples the output packs, as the player's
  // values see them (the sign flip applied: 128 is silence), in playing
  // order. A last sample that a width leaves out is not among them.
  std::vector<uint8_t> TakePackedSamples() { return std::move(packedSamples_); }
  // How many samples of the input were cut to fit (0 when it all fits).
  int64_t SamplesCut() const { return samplesCut_; }

 private:
  // A recording: decoded and prepared into 8-bit samples in the run's sample
  // buffer (as much of it as the output keeps), then converted as those.
  bool ConvertRecording(const Recognition& recognition, bool formatLogged);
  void ApplyCap(int64_t dataLength);
  bool ProgramDataFits(int64_t dataLength) const;
  bool ConvertData();
  std::string OutputPath() const;
  // The input's first bytes, as many as recognition and any output need,
  // read at once into the run's sample buffer.
  std::span<const uint8_t> ReadFront(int64_t size);
  // Takes the samples the output keeps (from the front when they lie in it)
  // and closes the input.
  void ReadSamples();
  // True, with a warning, when an earlier input of the run has been written
  // to output (outputKey is its PathKey).
  bool SaidWrittenAlready(const std::string& outputKey, const std::string& output);
  // Opens the output, makes it (MakeOutput) and commits it.
  bool WriteOutput();
  void OpenOutput();
  // Packs the samples and makes the whole output in the run's output buffer.
  // False when the output holds no end marker of its own (packed data or
  // source text holding every byte from 1 to 255).
  bool MakeOutput();
  std::span<uint8_t> PackData(const SampleValueTable& values);
  void KeepPackedSamples(StorageWidth width);
  std::optional<uint8_t> ChooseEndMarker(std::span<uint8_t> packed);
  PlayerSettings PlayerSettingsFor(const OutputKindTraits& kind, uint8_t endMarker);
  // Source text: what the block of this input says, where it goes and how
  // its labels are named; in a common file, they are taken there.
  SourceBlock SourceBlockFor(std::size_t packedBytes);
  CommonSourceFile& CommonSource();
  void Log(const std::string& line) { run_.Sink.Log(line); }

  ConvertRun& run_;
  const std::string fileName_;
  int64_t dataStart_ = 0;
  int32_t dataLength_ = 0;
  int64_t samplesCut_ = 0;  // of the input, beyond what the output keeps
  uint8_t signFlip_ = 0;
  int32_t waveRate_ = 0;
  std::span<const uint8_t> front_;  // the input's first bytes, in the run's sample buffer
  // In the run's sample buffer: read there from the input, or for a
  // recording, the 8-bit samples it was prepared into.
  std::span<const uint8_t> samples_;
  bool recording_ = false;  // the input is a recording, prepared on the way
  bool nearSilent_ = false;  // a recording of little but noise, raised no further than a cap
  const OutputTarget target_;
  std::vector<uint8_t> packedSamples_;  // with OutputTarget::Memory
  std::optional<InputFile> input_;
  std::optional<OutputPlace> outputPlace_;
  std::optional<OutputFile> outputFile_;
};

}  // namespace brasslark
