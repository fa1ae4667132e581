#include "main/converter/FileConversion.h"

#include <array>
#include <utility>

#include "main/converter/InputFormat.h"
#include "main/converter/OutputNames.h"
#include "main/converter/Packing.h"
#include "main/player/PlayerImage.h"
#include "main/player/ReplaySpeed.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Source text: a line of "DB" values starts at every 32nd sample, and an
// empty line follows every 512 samples, whatever the width.
constexpr std::size_t SamplesPerSourceLine = 32;
constexpr std::size_t SamplesPerSourceParagraph = 512;

constexpr char LineEnd[] = "\r\n";
constexpr char LineStart[] = "\r\n\tDB ";
constexpr char HexDigits[] = "0123456789ABCDEF";

}  // namespace

FileConversion::FileConversion(ConvertRun& run, std::string fileName)
    : run_(run), fileName_(std::move(fileName)) {}

void FileConversion::ConvertFile() {
  input_ = InputFile::OpenIfExists(fileName_);
  if (!input_) return;
  Log("Opened file " + fileName_);
  const int64_t size = input_->Size();
  Log("File size  : " + stringz::GroupDigits(std::to_string(size)));
  if (size < MinInputSize) {
    Log("File is too small, conversion cancelled.");
    input_->Close();
    return;
  }

  std::array<uint8_t, RecognitionHeaderSize> header{};
  input_->ReadAt(0, header);
  const Recognition recognition = RecognizeInput(header, size);
  Log(FormatLine(recognition));
  if (recognition.Refused) {
    Log("Unrecognized format. Sorry... :-(");
    input_->Close();
    return;
  }
  if (recognition.DataLength < 0) {
    // A length of 2 GiB or more reads as negative: there is no sample data to
    // take from such a header.
    Log("Warning: the WAVE data length field is not usable; no data converted.");
  }
  dataStart_ = recognition.DataStart;
  signFlip_ = recognition.SignFlip;
  waveRate_ = recognition.WaveRate;
  ApplyCap(recognition.DataLength);
  ConvertData();
}

void FileConversion::ApplyCap(int64_t dataLength) {
  // Signed on purpose: a negative length escapes the cap and converts nothing.
  if (dataLength <= MaxDataLength) {
    dataLength_ = static_cast<int32_t>(dataLength);
    return;
  }
  dataLength_ = MaxDataLength;
  Log("File too long, data reduced to " + stringz::GroupDigits(std::to_string(MaxDataLength)) + " bytes.");
}

void FileConversion::ConvertData() {
  bitsPerSample_ = run_.Options.BitsPerSample;
  // The whole input is read and closed before any output is opened, so an
  // output may take the input's own place.
  ReadInput();
  OpenOutput();
  PackData();
  ChooseEofByte();
  CollectOutput();
  WritePlayer();
  FlushOutput();
  Log("Finished.");
  Log("");
}

void FileConversion::ReadInput() {
  if (dataLength_ > 0) {
    samples_.resize(static_cast<std::size_t>(dataLength_));
    input_->ReadAt(dataStart_, samples_);
  }
  input_->Close();
}

void FileConversion::OpenOutput() {
  const ConvertOptions& options = run_.Options;
  if (options.OneFile) {
    outputFile_.emplace(OutputFile::Append(options.DestText));
    Log("Writing to " + options.DestText + (outputFile_->CreatedNew() ? " (new file)." : " (append)."));
    return;
  }
  const std::string path = OutputPathFor(options, fileName_);
  outputFile_.emplace(OutputFile::Replace(path));
  Log("Opened " + path + " (new file).");
  if (!run_.WrittenOutputs.insert(path).second) {
    Log("Warning: " + path + " was already written in this run and has been replaced.");
  }
}

void FileConversion::PackData() {
  packed_.resize(PackedLength(samples_.size(), bitsPerSample_));
  PackSamples(samples_, MakeSampleValueTable(run_.Conversions.ValueMap, signFlip_), bitsPerSample_, packed_);
  samples_ = {};
}

void FileConversion::ChooseEofByte() {
  if (const std::optional<uint8_t> marker = FreeEndMarker(packed_)) {
    eofByte_ = *marker;
    Log("EOF byte: " + std::to_string(eofByte_));
    return;
  }
  eofByte_ = 255;
  Log("*** ERROR: Could not find an EOF byte. Default player won't work properly.");
}

void FileConversion::CollectOutput() {
  if (run_.Options.Kind != OutputKind::Source) {
    output_ = std::move(packed_);
    return;
  }
  // "$XX" and a separator per value, a line start per line, an empty line
  // per paragraph, the closing line end.
  output_.reserve(packed_.size() * 4 + (packed_.size() / 4 + 2) * (sizeof LineStart + 2));
  const auto step = static_cast<std::size_t>(SamplesPerByte(bitsPerSample_));
  for (std::size_t i = 0; i < packed_.size(); ++i) PutSourceValue(i * step, packed_[i]);
  PutText(LineEnd, sizeof LineEnd - 1);
  packed_ = {};
}

void FileConversion::PutByte(uint8_t value) { output_.push_back(value); }

void FileConversion::PutText(const char* text, std::size_t length) {
  output_.insert(output_.end(), text, text + length);
}

void FileConversion::PutSourceValue(std::size_t position, uint8_t value) {
  if (position % SamplesPerSourceLine != 0) {
    PutByte(',');
  } else {
    if (position % SamplesPerSourceParagraph == 0 && position > 0) PutText(LineEnd, sizeof LineEnd - 1);
    PutText(LineStart, sizeof LineStart - 1);
  }
  PutByte('$');
  PutByte(static_cast<uint8_t>(HexDigits[value >> 4]));
  PutByte(static_cast<uint8_t>(HexDigits[value & 0x0F]));
}

void FileConversion::WritePlayer() {
  const ConvertOptions& options = run_.Options;
  if (options.Kind != OutputKind::Program) return;
  const PlayerSettings settings{
      .BitsPerSample = bitsPerSample_,
      .Conversion = &run_.Conversions.CurrentConversion(),
      .EofByte = eofByte_,
      .SpeedByte = ReplaySpeedByte(options, waveRate_, run_.Sink),
      .FlashColor = options.FlashColor,
  };
  outputFile_->Write(BuildPlayerImage(settings, run_.Sink));
}

void FileConversion::FlushOutput() {
  if (run_.Options.Kind == OutputKind::Program) PutByte(eofByte_);
  outputFile_->Write(output_);
  output_ = {};
  outputFile_->Commit();
}

}  // namespace brasslark
