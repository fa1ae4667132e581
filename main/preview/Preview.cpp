#include "main/preview/Preview.h"

#include <cstdio>
#include <vector>

#include "main/core/Files.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "main/prepare/AudioDecoder.h"
#include "main/prepare/WaveWriter.h"
#include "main/preview/PlayedValues.h"
#include "main/preview/PreviewRenderer.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

std::string Seconds(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f seconds", seconds);
  return text;
}

std::string Count(std::size_t count) { return stringz::ThousandsStr(static_cast<int32_t>(count)); }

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
           SpeedHexText(program.EofByte) + ", " + Count(run.Values.size() - 1) + " values to play");
  return run;
}

PlayerRun DataFileRun(const std::vector<uint8_t>& file, const DataFileSettings& data, LogSink& sink) {
  PlayerEmitter table;
  if (data.Conversion) table.EmitList(data.Conversion->PlayerTable);
  const auto speedByte = static_cast<uint8_t>(stringz::NumberOf(data.SpeedText) & 0xFF);
  const StorageWidth width = data.BitsPerSample;
  PlayerRun run = DataRun(file, width, speedByte, table.Bytes());
  sink.Log("Data: \"" + (data.Conversion ? data.Conversion->Name : std::string()) + "\", " +
           std::to_string(BitsOf(width)) + " bits per value, " + SpeedText(speedByte, width) + ", " +
           Count(run.Values.size()) + " values to play");
  return run;
}

}  // namespace

void RunPreview(const PreviewOptions& options, LogSink& sink) {
  if (IsSameFile(options.InputPath, options.OutputPath)) {
    throw AudioError("Cannot write " + options.OutputPath + ": it is the input file " +
                     options.InputPath + "; name another output.");
  }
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
  sink.Log("Wrote " + options.OutputPath + ": " + Count(preview.Samples.size()) + " samples, " +
           Seconds(static_cast<double>(preview.Samples.size()) / PreviewRate) + " at " +
           stringz::ThousandsStr(PreviewRate) + " Hz");
  sink.Log("Finished.");
}

}  // namespace brasslark
