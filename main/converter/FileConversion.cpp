#include "main/converter/FileConversion.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "main/audio/AudioTexts.h"
#include "main/audio/RecordingPreparation.h"
#include "main/audio/RecordingReader.h"
#include "main/converter/EndMarkerFreeing.h"
#include "main/converter/InputFormat.h"
#include "main/converter/OutputKinds.h"
#include "main/converter/OutputNames.h"
#include "main/converter/OutputRoom.h"
#include "main/converter/Packing.h"
#include "main/converter/DeltaProgramWriter.h"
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
#include "stringz/Stringz.h"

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

// --- the values that pass from stage to stage ------------------------------

// An input that is open and large enough to convert, with its first bytes:
// as many as recognition and any output need, read at once into the run's
// sample buffer (a program keeps a last group of up to 8 samples beyond the
// cap).
struct OpenedInput {
  const std::string& Name;
  InputFile File;
  int64_t Size = 0;
  std::span<const uint8_t> Front;
};

// 8-bit samples still in the input, mostly within its first bytes.
struct SamplesInInput {
  int64_t Start = 0;
  int32_t Length = 0;  // 0 or less: none
};

// What the output keeps of an input, where those samples are, and how they
// play.
struct KeptSamples {
  InputKind Kind = InputKind::Samples;
  // The samples of an 8-bit input, still to be read; or a recording's, made
  // into 8-bit samples in the run's sample buffer.
  std::variant<SamplesInInput, std::span<const uint8_t>> Where;
  uint8_t SignFlip = 0;   // XORed into every sample byte before mapping
  FileSpeed Speed;        // chosen once; its warnings are said with the player
  int64_t Cut = 0;        // samples of the input beyond what the output keeps
  // A recording of little but noise, raised no further than a cap: it has
  // been told of already, and why it stays faint.
  bool NearSilent = false;
};

// Where an input's output goes, found before it is begun.
struct PlacedOutput {
  std::string Path;
  // The place of a separate output; none for the common file, which is
  // appended to.
  std::optional<OutputPlace> Place;
};

// The output's bytes, in the run's output buffer.
struct OutputBytes {
  // False for packed data or source text that holds every byte from 1 to
  // 255: no end marker of its own is free.
  bool HasEndMarker = true;
};

// --- the stages, in the order the data flows --------------------------------

std::optional<OpenedInput> OpenInput(ConvertRun& run, const std::string& name, std::optional<InputFile> input) {
  if (!input) {
    if (FolderExists(name)) {
      run.Sink.Warn(name + " is a folder, not a file; name " + AsFolder(name) + "* to convert the files in it.");
    } else {
      run.Sink.Warn(name + " does not exist.");
    }
    return std::nullopt;
  }
  run.Sink.FileStart("Opened file " + name);
  const int64_t size = input->Size();
  run.Sink.Log("File size  : " + stringz::ThousandsStr(size));
  if (size < MinInputSize) {
    run.Sink.Problem("File is too small, conversion cancelled.");
    input->Close();
    return std::nullopt;
  }
  // Only a file longer than what any output keeps is read again for its
  // samples.
  const int64_t wanted = std::min<int64_t>(size, int64_t{RecognitionReadSize} + run.Plan.SamplesKept + 8);
  const std::span<uint8_t> front = FirstBytes(run.Buffers.Samples, static_cast<std::size_t>(wanted));
  input->ReadAt(0, front);
  return OpenedInput{name, std::move(*input), size, front};
}

std::optional<Recognition> Recognize(ConvertRun& run, OpenedInput& input) {
  Recognition recognition =
      RecognizeInput(input.Front.first(std::min(input.Front.size(), RecognitionReadSize)), input.Size);
  if (NeedsMpegFrames(recognition)) {
    // The frames behind an ID3 tag, which may be long.
    std::array<uint8_t, RecognitionReadSize> behindTag{};
    const std::span<uint8_t> frames = std::span(behindTag).first(static_cast<std::size_t>(
        std::clamp<int64_t>(input.Size - recognition.DataStart, 0, RecognitionReadSize)));
    input.File.ReadAt(recognition.DataStart, frames);
    recognition = TaggedMpegConfirmed(recognition, frames);
  }
  if (const std::optional<std::string> formatLine = FormatLine(recognition)) run.Sink.Log(*formatLine);
  if (const std::optional<std::string> mismatch = NameMismatchWarning(recognition, input.Name)) {
    run.Sink.Warn(*mismatch);
  }
  if (recognition.Refused) {
    run.Sink.Problem(UnrecognizedLine);
    run.Sink.Warn(RefusalWarning(recognition, input.Name));
    input.File.Close();
    return std::nullopt;
  }
  return recognition;
}

// At 4 bits a last sample without a partner is left out in any case, so a
// program holds one sample more than it keeps without losing any of them.
bool ProgramDataFits(const RunPlan& plan, int64_t dataLength) {
  // The width of the player's codes (the delta player's take two bits each).
  const StorageWidth width = plan.Player.Width;
  return plan.Kind == OutputKind::Program && PackedLength(static_cast<std::size_t>(dataLength), width) <=
                                                 PackedLength(static_cast<std::size_t>(plan.SamplesKept), width);
}

// The width whose player's levels the level choice measures a recording on:
// the delta player plays close to each sample's nearest level where its
// moves keep up, which is what the width players play at the conversion's
// own width.
StorageWidth LevelModelWidth(const RunPlan& plan) {
  return MakesDeltaProgram(plan) ? NarrowestWidth(plan.Conversion.ValueCount) : plan.Width;
}

// How many of an input's dataLength samples the output keeps, with the lines
// that say what a cut drops. Signed on purpose: a negative length escapes the
// cap and converts nothing.
int32_t KeptLength(ConvertRun& run, int64_t dataLength, uint8_t speedByte) {
  const RunPlan& plan = run.Plan;
  if (dataLength <= plan.SamplesKept || ProgramDataFits(plan, dataLength)) return static_cast<int32_t>(dataLength);
  if (plan.Kind == OutputKind::Program) {
    // A program keeps what fits in its machine, which is another count than
    // the data's cap: the cap's line would name bytes the program does not
    // keep.
    run.Sink.Warn(ProgramCutWarning(plan, speedByte, dataLength));
  } else {
    run.Sink.Log("File too long, data reduced to " + stringz::ThousandsStr(plan.SamplesKept) + " bytes.");
    run.Sink.Warn(DataCutWarning(plan, speedByte, dataLength));
  }
  return plan.SamplesKept;
}

std::optional<KeptSamples> KeepRecording(ConvertRun& run, OpenedInput& input, const Recognition& recognition) {
  const RunPlan& plan = run.Plan;
  // Each step that reads the recording may find it undecodable.
  const auto refuse = [&](const std::string& reason) -> std::optional<KeptSamples> {
    run.Sink.Problem(UnrecognizedLine);
    run.Sink.Warn(UndecodableWarning(recognition, input.Name, reason));
    input.File.Close();
    return std::nullopt;
  };
  try {
    RecordingReader reader(input.File, input.Name);
    const RecordingFacts& facts = reader.Facts();
    if (!FormatLine(recognition)) run.Sink.Log(RecordingFormatLine(facts.FormatName, facts.Rate));
    // A recording is prepared for the speed it gets, at the rate the player
    // plays that speed at.
    KeptSamples kept;
    kept.Kind = InputKind::Recording;
    kept.Speed = SpeedOfFile(plan.Speed, plan.Player, facts.Rate, RateFit::WithinThePlayer);
    for (const std::string& warning : kept.Speed.Warnings) run.Sink.Warn(warning);
    // One sample more than the output keeps tells whether the recording
    // goes on beyond it; nothing further is read.
    PreparationRequest request;
    request.Rate = kept.Speed.Rate;
    request.Level = plan.Level;
    request.MaxSamples = int64_t{plan.SamplesKept} + 1;
    PreparedRecording prepared(reader, request);
    // By default the level is chosen for the conversion in use, and what it
    // clips is chosen with it; a level the user set warns of its clipping.
    const bool measured = request.Level.Choice == LevelChoice::Measured;
    std::optional<std::string> nearSilent;
    if (measured) {
      const RecordingLevel level =
          ChooseRecordingLevel(prepared, plan.Conversion, plan.ValueMap, LevelModelWidth(plan), kept.Speed.Rate);
      prepared.SetLevel(level.Setting.GainDb, level.Setting.Silence);
      nearSilent = level.Warning;
    }
    const std::span<uint8_t> samples = FirstBytes(run.Buffers.Samples, static_cast<std::size_t>(prepared.Samples()));
    std::size_t filled = 0;
    const int64_t clipped = prepared.WriteUnsigned8([&](std::span<const uint8_t> bytes) {
      std::copy(bytes.begin(), bytes.end(), samples.begin() + static_cast<std::ptrdiff_t>(filled));
      filled += bytes.size();
    });
    if (measured) {
      const double share = prepared.Samples() > 0 ? static_cast<double>(clipped) / prepared.Samples() : 0.0;
      run.Sink.Log(PreparedLine(facts, kept.Speed.Rate, prepared.GainDb(), share));
      if (nearSilent) run.Sink.Warn(*nearSilent);
      kept.NearSilent = nearSilent.has_value();
    } else {
      run.Sink.Log(PreparedLine(facts, kept.Speed.Rate, prepared.GainDb()));
      if (clipped > 0) run.Sink.Warn(ClippedText(clipped));
    }
    // Prepared already: the samples the output keeps are its first ones.
    const int64_t length = prepared.Cut() ? prepared.PartSamples() : prepared.Samples();
    const int32_t keptLength = KeptLength(run, length, kept.Speed.Byte);
    kept.Cut = length - keptLength;
    // The recording's own speed warnings are said; the player has none left
    // to say of it.
    kept.Speed.Warnings.clear();
    kept.Where = std::span<const uint8_t>(samples).first(static_cast<std::size_t>(std::max(keptLength, 0)));
    return kept;
  } catch (const UnreadableRecording& error) {
    return refuse(error.Reason());
  } catch (const AudioError& error) {
    return refuse(error.what());
  }
}

std::optional<KeptSamples> KeepSamples(ConvertRun& run, OpenedInput& input, const Recognition& recognition) {
  if (recognition.Format == InputFormat::Recording) return KeepRecording(run, input, recognition);
  if (recognition.DataLength < 0) {
    // A length of 2 GiB or more reads as negative: there is no sample data to
    // take from such a header.
    run.Sink.Warn("the WAVE data length field is not usable; no data converted.");
  }
  const RunPlan& plan = run.Plan;
  KeptSamples kept;
  kept.SignFlip = recognition.SignFlip;
  kept.Speed = SpeedOfFile(plan.Speed, plan.Player, recognition.WaveRate, RateFit::AsAsked);
  const int32_t keptLength = KeptLength(run, recognition.DataLength, kept.Speed.Byte);
  kept.Cut = recognition.DataLength - keptLength;
  if (kept.Cut < 0) kept.Cut = 0;
  kept.Where = SamplesInInput{recognition.DataStart, keptLength};
  return kept;
}

// A separate output's place is found once, here, and is where the output
// then goes. It is compared with the input as files, not as texts: another
// spelling or a link of the input is the input all the same. One run never
// writes over its own outputs; appending is what the common file is for.
// Nothing, with a warning, when the output may not be written.
std::optional<PlacedOutput> PlaceOutput(ConvertRun& run, OpenedInput& input, InputKind kind) {
  const RunPlan& plan = run.Plan;
  const bool oneFile = plan.Output.Kind == DestinationKind::CommonFile;
  PlacedOutput placed{oneFile ? plan.Output.Text : OutputPathFor(plan.Output, plan.Kind, input.Name, kind), {}};
  const std::string& output = placed.Path;
  if (!oneFile) placed.Place.emplace(OutputPlace::Find(output));
  if (placed.Place ? placed.Place->Holds(input.File.Identity()) : input.File.IsSameFileAs(output)) {
    const bool beside = run.Plan.Output.Kind == DestinationKind::BesideInput;
    run.Sink.Warn("the output " + output + " is this input file itself; it is not converted." +
                  (beside ? " Name a destination folder (--dest) to convert it there." : ""));
    input.File.Close();
    return std::nullopt;
  }
  if (oneFile) return placed;
  const auto earlier = run.Outputs.find(platform::PathKey(output));
  if (earlier == run.Outputs.end()) return placed;
  if (earlier->second.InputIdentity == input.File.Identity()) {
    run.Sink.Warn(input.Name + " was converted already in this run (to " + output + "); it is not converted again.");
  } else {
    run.Sink.Warn(output + ", the output of " + input.Name + ", was written for " + earlier->second.Input +
                  " already in this run; " + input.Name + " is not converted.");
  }
  input.File.Close();
  return std::nullopt;
}

// The samples the output keeps; the whole input is read and closed before any
// output is opened.
std::span<const uint8_t> ReadSamples(ConvertRun& run, OpenedInput& input, const KeptSamples& kept) {
  std::span<const uint8_t> samples;
  if (const auto* prepared = std::get_if<std::span<const uint8_t>>(&kept.Where)) {
    samples = *prepared;
  } else if (const auto& where = std::get<SamplesInInput>(kept.Where); where.Length > 0) {
    const auto start = static_cast<std::size_t>(where.Start);
    const auto length = static_cast<std::size_t>(where.Length);
    if (start + length <= input.Front.size()) {
      samples = input.Front.subspan(start, length);
    } else {
      const std::span<uint8_t> read = FirstBytes(run.Buffers.Samples, length);
      input.File.ReadAt(where.Start, read);
      samples = read;
    }
  }
  input.File.Close();
  return samples;
}

std::optional<uint8_t> ChooseEndMarker(ConvertRun& run, std::span<uint8_t> packed) {
  const RunPlan& plan = run.Plan;
  std::optional<uint8_t> marker = plan.CanPackAllOnes ? FreeEndMarker(packed) : std::optional<uint8_t>(255);
  // The player stops at the first byte that equals its marker, so a program
  // must have one that its data never holds; packed data and source text go
  // to a player of the user's own, and are left as they are.
  if (!marker && plan.Kind == OutputKind::Program) {
    const std::optional<FreedEndMarker> freed =
        FreeEndMarkerByChange(packed, plan.Width, ValueLevels(plan.Conversion, plan.Width));
    if (freed) {
      run.Sink.Warn(FreedEndMarkerWarning(*freed));
      marker = freed->Marker;
    }
  }
  if (marker) {
    run.Sink.Log("EOF byte: " + std::to_string(*marker));
    return marker;
  }
  run.Sink.Problem("*** ERROR: Could not find an EOF byte. Default player won't work properly.");
  return std::nullopt;
}

// The common file that source text blocks are appended to, as the run found
// it at its first block: what it held before this run, its symbols read
// once, and only from a regular file (a pipe or a device gives nothing back).
CommonSourceFile& CommonSource(ConvertRun& run, const OutputFile& common) {
  if (run.CommonSource) return *run.CommonSource;
  CommonSourceFile& source = run.CommonSource.emplace();
  const int64_t length = common.ExistingLength();
  source.HoldsText = length > 0;
  if (length > 0 && run.Plan.Syntax != AsmSyntax::Db) {
    for (const std::string& symbol : SymbolsDefinedIn(run.Plan.Output.Text, length)) source.Symbols.Take(symbol);
  }
  return source;
}

// Source text: what the block of this input says, where it goes and how its
// labels are named; in a common file (common, when the output is one), they
// are taken there.
SourceBlock SourceBlockFor(ConvertRun& run, const std::string& inputName, const KeptSamples& kept,
                           std::size_t packedBytes, const OutputFile* common) {
  const RunPlan& plan = run.Plan;
  SourceBlock block;
  block.Syntax = plan.Syntax;
  block.InputName = BaseName(inputName);
  block.ConversionName = plan.Conversion.Name;
  // What the data was made for, without a word: no player plays it here.
  block.SpeedByte = kept.Speed.Byte;
  block.Rate = kept.Speed.Rate;
  block.Origin = plan.AsmOrigin;
  if (common != nullptr) {
    // One origin heads a common file: the block that begins it takes it,
    // and the blocks behind follow on.
    CommonSourceFile& source = CommonSource(run, *common);
    if (source.HoldsText) block.Origin.reset();
    block.BehindOtherBlocks = source.HoldsText;
    source.HoldsText = true;
    if (block.Syntax != AsmSyntax::Db) {
      const BlockSymbol symbol = source.Symbols.ForInput(block.InputName);
      block.Symbol = symbol.Symbol;
      if (symbol.Origin != SymbolOrigin::Name) run.Sink.Log(LabelsLine(block, symbol.Origin, plan.Output.Text));
    }
  }
  if (const std::optional<std::string> warning = SourceSizeWarning(block.Syntax, packedBytes, block.Origin)) {
    run.Sink.Warn(*warning);
  }
  return block;
}

// A program with the delta player: its table designed for the samples,
// their codes, no end marker (the loop watches its pointer).
OutputBytes MakeDeltaProgram(ConvertRun& run, const KeptSamples& kept, std::span<const uint8_t> samples) {
  const RunPlan& plan = run.Plan;
  for (const std::string& warning : kept.Speed.Warnings) run.Sink.Warn(warning);
  DeltaProgramSettings settings;
  settings.Conversion = &plan.Conversion;
  settings.ValueMap = &plan.ValueMap;
  settings.SignFlip = kept.SignFlip;
  settings.SpeedByte = kept.Speed.Byte;
  settings.FlashColor = plan.FlashColor;
  std::vector<uint8_t>& output = run.Buffers.Output;
  output.clear();
  WriteDeltaProgram(samples, settings, output);
  return {true};
}

// common: the common file the bytes are appended to, when they are.
OutputBytes MakeOutput(ConvertRun& run, const std::string& inputName, const KeptSamples& kept,
                       std::span<const uint8_t> samples, const OutputFile* common) {
  const RunPlan& plan = run.Plan;
  const SampleValueTable values = MakeSampleValueTable(plan.ValueMap, kept.SignFlip);
  const QuietRemedy remedy = kept.Kind == InputKind::Samples         ? QuietRemedy::ConvertTheRecording
                             : plan.Level.Choice == LevelChoice::Gain ? QuietRemedy::LeaveTheLevel
                                                                      : QuietRemedy::None;
  if (const std::optional<std::string> quiet =
          QuietSamplesWarning(samples, values, plan.Conversion.ValueCount, remedy);
      quiet && !kept.NearSilent) {
    run.Sink.Warn(*quiet);
  }
  if (MakesDeltaProgram(plan)) return MakeDeltaProgram(run, kept, samples);
  const std::span<uint8_t> packed = FirstBytes(run.Buffers.Packed, PackedLength(samples.size(), plan.Width));
  PackSamples(samples, values, plan.Width, packed);
  const std::optional<uint8_t> endMarker = ChooseEndMarker(run, packed);
  const OutputKindTraits& kind = TraitsOf(plan.Kind);
  OutputFacts facts{{
                        .BitsPerSample = plan.Width,
                        .Conversion = &plan.Conversion,
                        .EofByte = endMarker.value_or(255),
                        .SpeedByte = kept.Speed.Byte,
                        .FlashColor = plan.FlashColor,
                    },
                    {}};
  // Only a player plays at a speed, so only a player's speed is reported on.
  if (kind.HasPlayer) {
    for (const std::string& warning : kept.Speed.Warnings) run.Sink.Warn(warning);
  }
  if (plan.Kind == OutputKind::Source) facts.Source = SourceBlockFor(run, inputName, kept, packed.size(), common);
  std::vector<uint8_t>& output = run.Buffers.Output;
  output.clear();
  kind.Write(packed, facts, run.Sink, output);
  return {endMarker.has_value()};
}

OutputFile OpenOutput(ConvertRun& run, PlacedOutput placed) {
  const Destination& destination = run.Plan.Output;
  if (!placed.Place) {
    OutputFile file = OutputFile::Append(destination.Text);
    run.Sink.Log("Writing to " + destination.Text + (file.CreatedNew() ? " (new file)." : " (append)."));
    // The machine loads a program file whole but runs only the program at
    // its start; the rest is data it never reaches.
    if (run.Plan.Kind == OutputKind::Program && file.AppendsBehindBytes() && !run.ProgramsAppendedSaid) {
      run.ProgramsAppendedSaid = true;
      run.Sink.Warn(destination.Text + " now holds more than one program, but the machine loads and runs only the "
                    "first of them; convert without All into 1 file (--one-file) to get a program for each input.");
    }
    return file;
  }
  OutputFile file = OutputFile::Replace(std::move(*placed.Place));
  run.Sink.Log("Opened " + placed.Path + " (new file).");
  return file;
}

// Opens the output, makes its bytes and commits them. Returns whether they
// hold an end marker of their own.
bool WriteOutput(ConvertRun& run, const std::string& inputName, PlacedOutput placed, const KeptSamples& kept,
                 std::span<const uint8_t> samples) {
  const std::string output = placed.Path;
  const bool common = !placed.Place;
  try {
    OutputFile file = OpenOutput(run, std::move(placed));
    const OutputBytes bytes = MakeOutput(run, inputName, kept, samples, common ? &file : nullptr);
    file.Write(run.Buffers.Output);
    file.Commit();
    return bytes.HasEndMarker;
  } catch (const FileError& error) {
    if (std::optional<FileError> cause = DestinationCause(error, run.Plan.Output, output)) throw *cause;
    throw;
  }
}

// The samples packed, as the player's values see them (the sign flip
// applied: 128 is silence), in playing order; a last sample that the width
// leaves out is not among them.
std::vector<uint8_t> PackedSamplesOf(std::span<const uint8_t> samples, uint8_t signFlip, StorageWidth width) {
  const std::size_t packedCount = PackedLength(samples.size(), width) * static_cast<std::size_t>(SamplesPerByte(width));
  const std::span<const uint8_t> packed = samples.first(std::min(samples.size(), packedCount));
  std::vector<uint8_t> values(packed.size());
  std::transform(packed.begin(), packed.end(), values.begin(),
                 [signFlip](uint8_t sample) { return static_cast<uint8_t>(sample ^ signFlip); });
  return values;
}

}  // namespace

bool ConvertFile(ConvertRun& run, const std::string& fileName, std::optional<InputFile> input) {
  std::optional<OpenedInput> opened = OpenInput(run, fileName, std::move(input));
  if (!opened) return false;
  const std::optional<Recognition> recognition = Recognize(run, *opened);
  if (!recognition) return false;
  const std::optional<KeptSamples> kept = KeepSamples(run, *opened, *recognition);
  if (!kept) return false;
  std::optional<PlacedOutput> placed = PlaceOutput(run, *opened, kept->Kind);
  if (!placed) return false;
  const std::string outputKey = platform::PathKey(placed->Path);
  const bool separate = placed->Place.has_value();
  const platform::FileIdentity inputIdentity = opened->File.Identity();
  const std::span<const uint8_t> samples = ReadSamples(run, *opened, *kept);
  const bool hasEndMarker = WriteOutput(run, fileName, std::move(*placed), *kept, samples);
  if (separate) run.Outputs.emplace(outputKey, WrittenOutput{fileName, inputIdentity});
  run.Sink.Log("Finished.");
  run.Sink.Log("");
  return hasEndMarker;
}

std::optional<ConvertedInMemory> ConvertFileInMemory(ConvertRun& run, const std::string& fileName,
                                                     std::optional<InputFile> input) {
  std::optional<OpenedInput> opened = OpenInput(run, fileName, std::move(input));
  if (!opened) return std::nullopt;
  const std::optional<Recognition> recognition = Recognize(run, *opened);
  if (!recognition) return std::nullopt;
  const std::optional<KeptSamples> kept = KeepSamples(run, *opened, *recognition);
  if (!kept) return std::nullopt;
  const std::span<const uint8_t> samples = ReadSamples(run, *opened, *kept);
  ConvertedInMemory converted;
  // The delta player plays whole data bytes of codes (DeltaProgramSamples).
  converted.PackedSamples = MakesDeltaProgram(run.Plan)
                                ? PackedSamplesOf(DeltaProgramSamples(samples, kept->SignFlip), kept->SignFlip,
                                                  StorageWidth::Bits8)
                                : PackedSamplesOf(samples, kept->SignFlip, run.Plan.Width);
  converted.SamplesCut = kept->Cut;
  MakeOutput(run, fileName, *kept, samples, nullptr);
  converted.Output = std::move(run.Buffers.Output);
  return converted;
}

}  // namespace brasslark
