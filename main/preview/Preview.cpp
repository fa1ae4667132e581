#include "main/preview/Preview.h"

#include <vector>

#include "main/audio/AudioError.h"
#include "main/audio/AudioTexts.h"
#include "main/audio/WaveWriter.h"
#include "main/core/Files.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "main/preview/PlayedValues.h"
#include "main/preview/PreviewRenderer.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

std::string SpeedText(uint8_t speedByte, StorageWidth width) {
  return "speed " + SpeedHexText(speedByte) + " (" + stringz::ThousandsStr(PlayedRate(speedByte, width)) +
         " Hz)";
}

PlayerRun ProgramFileRun(const std::vector<uint8_t>& file, const std::string& path, LogSink& sink) {
  RecognizedProgram program;
  if (!RecognizeProgram(file, program)) {
    throw AudioError(path + " is not a program this tool wrote, so its player is unknown; "
                            "a packed data file previews with -c N.");
  }
  PlayerRun run = ProgramRun(file, program, path);
  sink.Log("Program: " + std::to_string(BitsOf(program.Width)) + "-bit player, " +
           std::to_string(program.ValueCount) + " values, " +
           SpeedText(program.SpeedByte, program.Width) + ", end marker " +
           SpeedHexText(program.EofByte) + ", " + CountText(run.Values.size() - 1) + " values to play");
  return run;
}

PlayerRun DataFileRun(const std::vector<uint8_t>& file, const DataFileSettings& data, LogSink& sink) {
  PlayerEmitter table;
  if (data.Conversion) table.EmitList(data.Conversion->PlayerTable);
  const uint8_t speedByte = SpeedByteOfText(data.SpeedText);
  const StorageWidth width = data.BitsPerSample;
  PlayerRun run = DataRun(file, width, speedByte, table.Bytes());
  sink.Log("Data: \"" + (data.Conversion ? data.Conversion->Name : std::string()) + "\", " +
           std::to_string(BitsOf(width)) + " bits per value, " + SpeedText(speedByte, width) + ", " +
           CountText(run.Values.size()) + " values to play");
  return run;
}

}  // namespace

void RunPreview(const PreviewOptions& options, LogSink& sink) {
  RefuseOutputOverInput(options.InputPath, options.OutputPath);
  const std::string bytes = ReadWholeFile(options.InputPath);
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  sink.FileStart("Opened file " + options.InputPath);

  const PlayerRun run = options.Data ? DataFileRun(file, *options.Data, sink)
                                     : ProgramFileRun(file, options.InputPath, sink);
  if (run.Values.empty()) throw AudioError(options.InputPath + " holds no data to play.");

  const RenderedPreview preview = RenderPreview(run, options.Loops);
  for (const uint8_t undefined : preview.UndefinedBytes) {
    sink.Warn("the " + std::to_string(BitsOf(run.Width)) + "-bit player sets no voice frequencies, "
             "so sound control byte " + SpeedHexText(undefined) +
             " (no D/A byte) has no defined level; previewed as silence.");
  }
  WriteWholeFile(options.OutputPath, Signed16WaveFile(PreviewRate, preview.Samples));
  sink.Log(WroteText(options.OutputPath, preview.Samples.size(), PreviewRate));
  sink.Log("Finished.");
}

}  // namespace brasslark
