#include "main/converter/FileConversion.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "main/audio/AudioTexts.h"
#include "main/audio/RecordingPreparation.h"
#include "main/audio/RecordingReader.h"
#include "main/converter/EndMarkerFreeing.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputNames.h"
#include "main/converter/OutputRoom.h"
#include "main/converter/Packing.h"
#include "main/converter/QuietSamples.h"
#include "main/converter/RecordingInput.h"
#include "main/converter/RecordingLevel.h"
#include "main/converter/SourceDialects.h"
#include "main/converter/SourceSymbols.h"
#include "main/core/FileError.h"
#include "main/core/PathParts.h"
#include "main/platform/PathSyntax.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"

namespace brasslark {

namespace {

// The first count bytes of a buffer that keeps what it has grown to: it
// grows (and clears) only when a file needs more than any before it.
std::span<uint8_t> FirstBytes(std::vector<uint8_t>& buffer, std::size_t count) {
  if (buffer.size() < count) buffer.resize(count);
  return {buffer.data(), count};
}

// The symbols that the first length bytes of the file at path define, read
// in pieces, so that a large common file costs no more memory than a small.
std::set<std::string> SymbolsDefinedIn(const std::string& path, int64_t length) {
  constexpr int64_t PieceSize = 1 << 16;
  InputFile file(path);
  DefinedSymbols defined;
  std::vector<uint8_t> piece(static_cast<std::size_t>(std::min(length, PieceSize)));
  for (int64_t offset = 0; offset < length; offset += PieceSize) {
    const auto size = static_cast<std::size_t>(std::min(length - offset, PieceSize));
    const std::span<uint8_t> bytes = std::span(piece).first(size);
    file.ReadAt(offset, bytes);
    defined.Feed(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  file.Close();
  return defined.Finish();
}

// "Labels: 808 kick.wav is no symbol; its block is labelled ...": why a
// block of a common file is labelled other than after its input's name.
std::string LabelsLine(const SourceBlock& block, SymbolOrigin origin, const std::string& commonFile) {
  const std::string why = origin == SymbolOrigin::Made
                              ? std::string(NameWithoutExtension(block.InputName)) + " is no symbol"
                              : std::string(NameWithoutExtension(block.InputName)) + " is taken in " + commonFile;
  return "Labels: " + why + "; the block of " + block.InputName + " is labelled " + StartLabel(block.Symbol) +
         ", " + EndLabel(block.Symbol) + " and " + CountLabel(block.Symbol) + ".";
}

// The line that says a file is not converted, as it always has.
constexpr const char* UnrecognizedLine = "Unrecognized format. Sorry... :-(";

// The error that names the destination as the cause, when it is why the
// output could not be made. The file system is asked only once the output
// has failed, so a batch that goes well makes no system call more per file.
std::optional<FileError> DestinationCause(const FileError& error, const Destination& destination,
                                          const std::string& outputPath) {
  if (destination.Kind == DestinationKind::CommonFile && FolderExists(destination.Text)) {
    return FileError(AsFolder(destination.Text) + " is a folder; All into 1 file needs a file name.",
                     error.Failure());
  }
  const std::string folder = FolderPart(outputPath);
  if (error.Failure() == FileFailure::NotFound && !folder.empty() && !FolderExists(folder)) {
    return FileError("The folder " + folder + " does not exist.", error.Failure());
  }
  return std::nullopt;
}

}  // namespace

FileConversion::FileConversion(ConvertRun& run, std::string fileName, std::optional<InputFile> input)
    : run_(run), fileName_(std::move(fileName)), target_(run.Plan.Target), input_(std::move(input)) {}

bool FileConversion::ConvertFile() {
  if (!input_) {
    if (FolderExists(fileName_)) {
      run_.Sink.Warn(fileName_ + " is a folder, not a file; name " + AsFolder(fileName_) +
                     "* to convert the files in it.");
    } else {
      run_.Sink.Warn(fileName_ + " does not exist.");
    }
    return false;
  }
  run_.Sink.FileStart("Opened file " + fileName_);
  const int64_t size = input_->Size();
  Log("File size  : " + CountText(size));
  if (size < MinInputSize) {
    run_.Sink.Problem("File is too small, conversion cancelled.");
    input_->Close();
    return false;
  }

  const std::span<const uint8_t> front = ReadFront(size);
  Recognition recognition = RecognizeInput(front.first(std::min(front.size(), RecognitionReadSize)), size);
  if (NeedsMpegFrames(recognition)) {
    // The frames behind an ID3 tag, which may be long.
    std::array<uint8_t, RecognitionReadSize> behindTag{};
    const std::span<uint8_t> frames = std::span(behindTag).first(static_cast<std::size_t>(
        std::clamp<int64_t>(size - recognition.DataStart, 0, RecognitionReadSize)));
    input_->ReadAt(recognition.DataStart, frames);
    recognition = TaggedMpegConfirmed(recognition, frames);
  }
  const std::optional<std::string> formatLine = FormatLine(recognition);
  if (formatLine) Log(*formatLine);
  if (const std::optional<std::string> mismatch = NameMismatchWarning(recognition, fileName_)) {
    run_.Sink.Warn(*mismatch);
  }
  if (recognition.Refused) {
    run_.Sink.Problem(UnrecognizedLine);
    run_.Sink.Warn(RefusalWarning(recognition, fileName_));
    input_->Close();
    return false;
  }
  if (recognition.Format == InputFormat::Recording) return ConvertRecording(recognition, formatLine.has_value());
  if (recognition.DataLength < 0) {
    // A length of 2 GiB or more reads as negative: there is no sample data to
    // take from such a header.
    run_.Sink.Warn("the WAVE data length field is not usable; no data converted.");
  }
  dataStart_ = recognition.DataStart;
  signFlip_ = recognition.SignFlip;
  waveRate_ = recognition.WaveRate;
  ApplyCap(recognition.DataLength);
  return ConvertData();
}

void FileConversion::ApplyCap(int64_t dataLength) {
  // Signed on purpose: a negative length escapes the cap and converts nothing.
  const RunPlan& plan = run_.Plan;
  const int32_t kept = plan.SamplesKept;
  if (dataLength <= kept || ProgramDataFits(dataLength)) {
    dataLength_ = static_cast<int32_t>(dataLength);
    return;
  }
  dataLength_ = kept;
  samplesCut_ = dataLength - kept;
  const uint8_t speedByte = SpeedByteFor(plan.Speed, waveRate_);
  if (plan.Kind == OutputKind::Program) {
    // A program keeps what fits in its machine, which is another count than
    // the data's cap: the cap's line would name bytes the program does not
    // keep.
    run_.Sink.Warn(ProgramCutWarning(plan, speedByte, dataLength));
    return;
  }
  Log("File too long, data reduced to " + CountText(kept) + " bytes.");
  run_.Sink.Warn(DataCutWarning(plan, speedByte, dataLength));
}

bool FileConversion::ProgramDataFits(int64_t dataLength) const {
  // At 4 bits a last sample without a partner is left out in any case, so a
  // program holds one sample more than it keeps without losing any of them.
  const StorageWidth width = run_.Plan.Width;
  return run_.Plan.Kind == OutputKind::Program &&
         PackedLength(static_cast<std::size_t>(dataLength), width) <=
             PackedLength(static_cast<std::size_t>(run_.Plan.SamplesKept), width);
}

bool FileConversion::ConvertRecording(const Recognition& recognition, bool formatLogged) {
  // Each step that reads the recording may find it undecodable.
  const auto refuse = [&](const std::string& reason) {
    run_.Sink.Problem(UnrecognizedLine);
    run_.Sink.Warn(UndecodableWarning(recognition, fileName_, reason));
    input_->Close();
    return false;
  };
  try {
    RecordingReader reader(*input_, fileName_);
    const RecordingFacts& facts = reader.Facts();
    if (!formatLogged) Log(RecordingFormatLine(facts.FormatName, facts.Rate));
    const RecordingSpeed speed = RecordingSpeedFor(run_.Plan.Speed, run_.Plan.Player, facts.Rate, run_.Sink);
    // One sample more than the output keeps tells whether the recording
    // goes on beyond it; nothing further is read.
    PreparationRequest request;
    request.Rate = speed.Rate;
    request.Level = run_.Plan.Level;
    request.MaxSamples = int64_t{run_.Plan.SamplesKept} + 1;
    PreparedRecording prepared(reader, request);
    // By default the level is chosen for the conversion in use, and what it
    // clips is chosen with it; a level the user set warns of its clipping.
    const bool measured = request.Level.Choice == LevelChoice::Measured;
    std::optional<std::string> nearSilent;
    if (measured) {
      const RecordingLevel level =
          ChooseRecordingLevel(prepared, run_.Plan.Conversion, run_.Plan.ValueMap, run_.Plan.Width, speed.Rate);
      prepared.SetLevel(level.Setting.GainDb, level.Setting.Silence);
      nearSilent = level.Warning;
    }
    std::vector<uint8_t>& buffer = run_.Buffers.Samples;
    const std::span<uint8_t> samples = FirstBytes(buffer, static_cast<std::size_t>(prepared.Samples()));
    std::size_t filled = 0;
    const int64_t clipped = prepared.WriteUnsigned8([&](std::span<const uint8_t> bytes) {
      std::copy(bytes.begin(), bytes.end(), samples.begin() + static_cast<std::ptrdiff_t>(filled));
      filled += bytes.size();
    });
    if (measured) {
      const double share = prepared.Samples() > 0 ? static_cast<double>(clipped) / prepared.Samples() : 0.0;
      Log(PreparedLine(facts, speed.Rate, prepared.GainDb(), share));
      if (nearSilent) run_.Sink.Warn(*nearSilent);
      nearSilent_ = nearSilent.has_value();
    } else {
      Log(PreparedLine(facts, speed.Rate, prepared.GainDb()));
      if (clipped > 0) run_.Sink.Warn(ClippedText(clipped));
    }
    samples_ = samples;
    waveRate_ = speed.Rate;
    recording_ = true;
    ApplyCap(prepared.Cut() ? prepared.PartSamples() : prepared.Samples());
  } catch (const UnreadableRecording& error) {
    return refuse(error.Reason());
  } catch (const AudioError& error) {
    return refuse(error.what());
  }
  return ConvertData();
}

std::string FileConversion::OutputPath() const {
  const RunPlan& plan = run_.Plan;
  if (plan.Output.Kind == DestinationKind::CommonFile) return plan.Output.Text;
  return OutputPathFor(plan.Output, plan.Kind, fileName_, recording_ ? InputKind::Recording : InputKind::Samples);
}

bool FileConversion::ConvertData() {
  if (target_ == OutputTarget::Memory) {
    ReadSamples();
    MakeOutput();
    return true;
  }
  // A separate output's place is found once, here, and is where the output
  // then goes. It is compared with the input as files, not as texts: another
  // spelling or a link of the input is the input all the same.
  const std::string output = OutputPath();
  const bool oneFile = run_.Plan.Output.Kind == DestinationKind::CommonFile;
  if (!oneFile) outputPlace_.emplace(OutputPlace::Find(output));
  if (outputPlace_ ? outputPlace_->Holds(input_->Identity()) : input_->IsSameFileAs(output)) {
    const bool beside = run_.Plan.Output.Kind == DestinationKind::BesideInput;
    run_.Sink.Warn("the output " + output + " is this input file itself; it is not converted." +
                   (beside ? " Name a destination folder (--dest) to convert it there." : ""));
    input_->Close();
    return false;
  }
  // One run never writes over its own outputs; appending is what the common
  // file is for.
  const std::string outputKey = platform::PathKey(output);
  if (!oneFile && SaidWrittenAlready(outputKey, output)) {
    input_->Close();
    return false;
  }
  const platform::FileIdentity inputIdentity = input_->Identity();
  // The whole input is read and closed before any output is opened.
  ReadSamples();
  bool playsAsItShould = false;
  try {
    playsAsItShould = WriteOutput();
  } catch (const FileError& error) {
    if (std::optional<FileError> cause = DestinationCause(error, run_.Plan.Output, output)) throw *cause;
    throw;
  }
  if (!oneFile) run_.Outputs.emplace(outputKey, WrittenOutput{fileName_, inputIdentity});
  Log("Finished.");
  Log("");
  return playsAsItShould;
}

bool FileConversion::SaidWrittenAlready(const std::string& outputKey, const std::string& output) {
  const auto earlier = run_.Outputs.find(outputKey);
  if (earlier == run_.Outputs.end()) return false;
  if (earlier->second.InputIdentity == input_->Identity()) {
    run_.Sink.Warn(fileName_ + " was converted already in this run (to " + output + "); it is not converted again.");
  } else {
    run_.Sink.Warn(output + ", the output of " + fileName_ + ", was written for " + earlier->second.Input +
                   " already in this run; " + fileName_ + " is not converted.");
  }
  return true;
}

bool FileConversion::WriteOutput() {
  OpenOutput();
  const bool hasEndMarker = MakeOutput();
  outputFile_->Write(run_.Buffers.Output);
  outputFile_->Commit();
  return hasEndMarker;
}

bool FileConversion::MakeOutput() {
  const SampleValueTable values = MakeSampleValueTable(run_.Plan.ValueMap, signFlip_);
  const int32_t valueCount = run_.Plan.Conversion.ValueCount;
  const LevelChoice level = run_.Plan.Level.Choice;
  const QuietRemedy remedy = !recording_                        ? QuietRemedy::ConvertTheRecording
                             : level == LevelChoice::Gain ? QuietRemedy::LeaveTheLevel
                                                          : QuietRemedy::None;
  // A near-silent recording has been told of already, and why it stays faint.
  if (const std::optional<std::string> quiet = QuietSamplesWarning(samples_, values, valueCount, remedy);
      quiet && !nearSilent_) {
    run_.Sink.Warn(*quiet);
  }
  const std::span<uint8_t> packed = PackData(values);
  const std::optional<uint8_t> endMarker = ChooseEndMarker(packed);
  const OutputKindTraits& kind = TraitsOf(run_.Plan.Kind);
  OutputFacts facts{PlayerSettingsFor(kind, endMarker.value_or(255)), {}};
  if (run_.Plan.Kind == OutputKind::Source) facts.Source = SourceBlockFor(packed.size());
  std::vector<uint8_t>& output = run_.Buffers.Output;
  output.clear();
  kind.Write(packed, facts, run_.Sink, output);
  return endMarker.has_value();
}

std::span<const uint8_t> FileConversion::ReadFront(int64_t size) {
  // What recognition looks at and as many sample bytes behind it as any
  // output keeps, in one read: a program keeps a last group of up to 8
  // samples beyond the cap. Only a file longer than that is read again for
  // its samples.
  const int64_t wanted = std::min<int64_t>(size, int64_t{RecognitionReadSize} + run_.Plan.SamplesKept + 8);
  const std::span<uint8_t> front = FirstBytes(run_.Buffers.Samples, static_cast<std::size_t>(wanted));
  input_->ReadAt(0, front);
  front_ = front;
  return front_;
}

void FileConversion::ReadSamples() {
  if (recording_) {
    // Prepared already: the samples the output keeps are its first ones.
    samples_ = samples_.first(static_cast<std::size_t>(std::max(dataLength_, 0)));
  } else if (dataLength_ > 0) {
    const auto start = static_cast<std::size_t>(dataStart_);
    const auto length = static_cast<std::size_t>(dataLength_);
    if (start + length <= front_.size()) {
      samples_ = front_.subspan(start, length);
    } else {
      const std::span<uint8_t> samples = FirstBytes(run_.Buffers.Samples, length);
      input_->ReadAt(dataStart_, samples);
      samples_ = samples;
    }
  }
  front_ = {};
  input_->Close();
}

void FileConversion::OpenOutput() {
  const Destination& destination = run_.Plan.Output;
  if (destination.Kind == DestinationKind::CommonFile) {
    outputFile_.emplace(OutputFile::Append(destination.Text));
    Log("Writing to " + destination.Text + (outputFile_->CreatedNew() ? " (new file)." : " (append)."));
    // The machine loads a program file whole but runs only the program at
    // its start; the rest is data it never reaches.
    if (run_.Plan.Kind == OutputKind::Program && outputFile_->AppendsBehindBytes() && !run_.ProgramsAppendedSaid) {
      run_.ProgramsAppendedSaid = true;
      run_.Sink.Warn(destination.Text + " now holds more than one program, but the machine loads and runs only the "
                     "first of them; convert without All into 1 file (--one-file) to get a program for each input.");
    }
    return;
  }
  const std::string path = OutputPath();
  outputFile_.emplace(OutputFile::Replace(std::move(*outputPlace_)));
  Log("Opened " + path + " (new file).");
}

std::span<uint8_t> FileConversion::PackData(const SampleValueTable& values) {
  const StorageWidth width = run_.Plan.Width;
  const std::span<uint8_t> packed = FirstBytes(run_.Buffers.Packed, PackedLength(samples_.size(), width));
  if (target_ == OutputTarget::Memory) KeepPackedSamples(width);
  PackSamples(samples_, values, width, packed);
  samples_ = {};
  return packed;
}

void FileConversion::KeepPackedSamples(StorageWidth width) {
  const std::size_t packedCount = PackedLength(samples_.size(), width) * static_cast<std::size_t>(SamplesPerByte(width));
  const std::span<const uint8_t> packed = samples_.first(std::min(samples_.size(), packedCount));
  packedSamples_.resize(packed.size());
  std::transform(packed.begin(), packed.end(), packedSamples_.begin(),
                 [flip = signFlip_](uint8_t sample) { return static_cast<uint8_t>(sample ^ flip); });
}

std::optional<uint8_t> FileConversion::ChooseEndMarker(std::span<uint8_t> packed) {
  std::optional<uint8_t> marker = run_.Plan.CanPackAllOnes ? FreeEndMarker(packed) : std::optional<uint8_t>(255);
  // The player stops at the first byte that equals its marker, so a program
  // must have one that its data never holds; packed data and source text go
  // to a player of the user's own, and are left as they are.
  if (!marker && run_.Plan.Kind == OutputKind::Program) {
    const StorageWidth width = run_.Plan.Width;
    const std::optional<FreedEndMarker> freed =
        FreeEndMarkerByChange(packed, width, ValueLevels(run_.Plan.Conversion, width));
    if (freed) {
      run_.Sink.Warn(FreedEndMarkerWarning(*freed));
      marker = freed->Marker;
    }
  }
  if (marker) {
    Log("EOF byte: " + std::to_string(*marker));
    return marker;
  }
  run_.Sink.Problem("*** ERROR: Could not find an EOF byte. Default player won't work properly.");
  return std::nullopt;
}

SourceBlock FileConversion::SourceBlockFor(std::size_t packedBytes) {
  const RunPlan& plan = run_.Plan;
  SourceBlock block;
  block.Syntax = plan.Syntax;
  block.InputName = BaseName(fileName_);
  block.ConversionName = plan.Conversion.Name;
  // What the data was made for, without a word: no player plays it here.
  block.SpeedByte = SpeedByteFor(plan.Speed, waveRate_);
  block.Rate = PlayedRate(block.SpeedByte, plan.Width);
  block.Origin = plan.AsmOrigin;
  if (plan.Output.Kind == DestinationKind::CommonFile && target_ == OutputTarget::File) {
    // One origin heads a common file: the block that begins it takes it,
    // and the blocks behind follow on.
    CommonSourceFile& common = CommonSource();
    if (common.HoldsText) block.Origin.reset();
    block.BehindOtherBlocks = common.HoldsText;
    common.HoldsText = true;
    if (block.Syntax != AsmSyntax::Db) {
      const BlockSymbol symbol = common.Symbols.ForInput(block.InputName);
      block.Symbol = symbol.Symbol;
      if (symbol.Origin != SymbolOrigin::Name) Log(LabelsLine(block, symbol.Origin, plan.Output.Text));
    }
  }
  if (const std::optional<std::string> warning = SourceSizeWarning(block.Syntax, packedBytes, block.Origin)) {
    run_.Sink.Warn(*warning);
  }
  return block;
}

CommonSourceFile& FileConversion::CommonSource() {
  if (run_.CommonSource) return *run_.CommonSource;
  CommonSourceFile& common = run_.CommonSource.emplace();
  // What the file held before this run: its symbols are read once, and only
  // from a regular file (a pipe or a device gives nothing back).
  const int64_t length = outputFile_->ExistingLength();
  common.HoldsText = length > 0;
  if (length > 0 && run_.Plan.Syntax != AsmSyntax::Db) {
    for (const std::string& symbol : SymbolsDefinedIn(run_.Plan.Output.Text, length)) common.Symbols.Take(symbol);
  }
  return common;
}

PlayerSettings FileConversion::PlayerSettingsFor(const OutputKindTraits& kind, uint8_t endMarker) {
  PlayerSettings settings{
      .BitsPerSample = run_.Plan.Width,
      .Conversion = &run_.Plan.Conversion,
      .EofByte = endMarker,
      .FlashColor = run_.Plan.FlashColor,
  };
  // Only a player plays at a speed, so only a player's speed is reported on.
  if (kind.HasPlayer) settings.SpeedByte = ReplaySpeedByte(run_.Plan.Speed, run_.Plan.Player, waveRate_, run_.Sink);
  return settings;
}

}  // namespace brasslark
