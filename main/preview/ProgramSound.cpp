/*
 * Makes in memory the program for the first matching input, then renders one pass of it and hands
 * on its prepared samples, output and start cycles together. An input that is not found or not
 * converted ends the work early with an empty result.
 */
#include "main/preview/ProgramSound.h"

#include <utility>

#include "main/converter/ConvertCommand.h"
#include "main/core/WorkStopped.h"
#include "main/preview/Preview.h"

namespace brasslark {

std::optional<ProgramSound> RenderProgramSound(const std::string& inputText, ConvertOptions options,
                                               const ConversionState& conversions, LogSink& sink,
                                               std::stop_token stop) {
  // Changes only this function's own copy, before either call that takes options.
  options.Kind = OutputKind::Program;
  const std::optional<std::string> input = FirstInputFile(inputText, options);
  if (!input) {
    sink.Warn(NoFileMatchesText(inputText));
    return std::nullopt;
  }
  std::optional<ConvertedInMemory> program = ConvertInMemory(options, conversions, *input, sink);
  if (!program) return std::nullopt;
  // The conversion is given no stop token, so a stop requested during it first takes effect here.
  ThrowIfStopRequested(stop);

  const PlayerRun run = ProgramPlayerRun(program->Output, *input, sink);
  ProgramSound sound;
  sound.InputPath = *input;
  sound.Prepared = std::move(program->PackedSamples);
  sound.SamplesCut = program->SamplesCut;
  RenderedPreview rendered = RenderPlayerRun(run, 1, *input, sink, std::move(stop));
  sound.ValueStarts = std::move(rendered.ValueStarts);
  sound.Output = std::move(rendered.Samples);
  return sound;
}

}  // namespace brasslark
