/*
 * Turns a program or a packed data file into a rendered preview and, for RunPreview, a WAVE file.
 * Either kind of input first becomes a PlayerRun, the list of played values with their pace, and
 * from there both share one rendering path. Progress and warnings go to the sink, while input that
 * cannot be played ends the work with an exception.
 */
#include "main/preview/Preview.h"

#include <utility>
#include <vector>

#include "main/audio/AudioError.h"
#include "main/audio/AudioTexts.h"
#include "main/audio/WaveWriter.h"
#include "main/core/Files.h"
#include "main/player/DisplayTexts.h"
#include "main/player/ReplaySpeed.h"
#include "main/preview/DeltaProgram.h"
#include "main/preview/PlayedValues.h"
#include "main/preview/PreviewRenderer.h"
#include "stringz/Stringz.h"

namespace brasslark {

namespace {

// Serves the packed players, whose rate follows from the width; the delta player's log line passes
// DeltaPlayerCode to PlayedRate instead.
std::string SpeedText(uint8_t speedByte, StorageWidth width) {
  return SpeedAndRateText(speedByte, PlayedRate(speedByte, width));
}

// The file holds values only, so the volume table is emitted from the conversion and the speed is
// read from the settings' text. Without a conversion the table stays empty and the log shows an
// empty name.
PlayerRun DataFileRun(const std::vector<uint8_t>& file, const DataFileSettings& data, LogSink& sink) {
  PlayerEmitter table;
  if (data.Conversion) table.EmitList(data.Conversion->PlayerTable);
  const uint8_t speedByte = SpeedByteOfText(data.SpeedText);
  const StorageWidth width = data.BitsPerSample;
  PlayerRun run = DataRun(file, width, speedByte, table.Bytes());
  sink.Log("Data: \"" + (data.Conversion ? data.Conversion->Name : std::string()) + "\", " +
           std::to_string(BitsOf(width)) + " bits per value, " + SpeedText(speedByte, width) + ", " +
           stringz::ThousandsStr(run.Values.size()) + " values to play");
  return run;
}

}  // namespace

// Tries the packed players first, then the delta player; each log line is written only once the
// run has been built.
PlayerRun ProgramPlayerRun(std::span<const uint8_t> program, const std::string& path, LogSink& sink) {
  RecognizedProgram recognized;
  if (RecognizeProgram(program, recognized)) {
    PlayerRun run = ProgramRun(program, recognized, path);
    // The run's last value is the restart period of the end marker, which is not counted as
    // played: 1,001 entries are logged as 1,000.
    sink.Log("Program: " + std::to_string(BitsOf(recognized.Width)) + "-bit player, " +
             std::to_string(recognized.ValueCount) + " values, " +
             SpeedText(recognized.SpeedByte, recognized.Width) + ", end marker " +
             SpeedHexText(recognized.EofByte) + ", " + stringz::ThousandsStr(run.Values.size() - 1) + " values to play");
    return run;
  }
  RecognizedDeltaProgram delta;
  if (RecognizeDeltaProgram(program, delta)) {
    PlayerRun run = DeltaProgramRun(program, delta);
    sink.Log("Program: delta player, " +
             SpeedAndRateText(delta.SpeedByte, PlayedRate(delta.SpeedByte, DeltaPlayerCode)) + ", " +
             stringz::ThousandsStr(run.Values.size()) + " values to play");
    return run;
  }
  throw AudioError(path + " is not a program this tool wrote, so its player is unknown; "
                          "a packed data file previews with -c N.");
}

RenderedPreview RenderPlayerRun(const PlayerRun& run, int loops, const std::string& path, LogSink& sink,
                                std::stop_token stop) {
  // An empty data file gets this far, because DataFileRun accepts one.
  if (run.Values.empty()) throw AudioError(path + " holds no data to play.");
  RenderedPreview preview = RenderPreview(run, loops, std::move(stop));
  // The renderer gathers these bytes in a set, so a byte gives one warning however often it is
  // played.
  for (const uint8_t undefined : preview.UndefinedBytes) {
    sink.Warn("the " + PlayerName(run.Code()) + " sets no voice frequencies, "
             "so sound control byte " + SpeedHexText(undefined) +
             " (no D/A byte) has no defined level; previewed as silence.");
  }
  return preview;
}

RenderedPreview PreviewSound(const PreviewOptions& options, LogSink& sink) {
  const std::string bytes = ReadWholeFile(options.InputPath);
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  sink.FileStart("Opened file " + options.InputPath);
  // A null Data means that the input must be a program.
  const PlayerRun run = options.Data ? DataFileRun(file, *options.Data, sink)
                                     : ProgramPlayerRun(file, options.InputPath, sink);
  return RenderPlayerRun(run, options.Loops, options.InputPath, sink);
}

void RunPreview(const PreviewOptions& options, LogSink& sink) {
  // This has to come before any work on the files, as the output would replace the recording's
  // only source.
  RefuseOutputOverInput(options.InputPath, options.OutputPath);
  const RenderedPreview preview = PreviewSound(options, sink);
  // Rendering is complete by now, so an error in reading, recognising or rendering leaves the
  // output path untouched.
  WriteWholeFile(options.OutputPath, Signed16WaveFile(PreviewRate, preview.Samples));
  sink.Log(WroteText(options.OutputPath, preview.Samples.size(), PreviewRate));
  sink.Log("Finished.");
}

}  // namespace brasslark
