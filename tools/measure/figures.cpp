// How well programs play a recording, in the four figures of a preview:
// 0-3 kHz, 0-5 kHz and A-weighted SNR, and the share of dead windows
// (PreviewFigures), for tools/quality.
//
//   brasslark_figures RECORDING PROGRAM.prg...
//
// Each program is rendered as the preview command renders it and measured
// against the recording (mixed to mono, at 44,100 Hz, at its own level).
// One line for each: its name, the three SNRs in dB and the dead-window
// share in per cent.
#include <cstdio>
#include <string>
#include <vector>

#include "main/audio/AudioDecoder.h"
#include "main/core/Files.h"
#include "main/core/LogSink.h"
#include "main/player/ReplaySpeed.h"
#include "main/preview/Preview.h"
#include "main/preview/PreviewFigures.h"

int main(int argc, char** argv) {
  using namespace brasslark;
  if (argc < 3) {
    std::fprintf(stderr, "usage: brasslark_figures RECORDING PROGRAM.prg...\n");
    return 2;
  }
  try {
    const DecodedAudio source = DecodeAudio(argv[1]);
    for (int i = 2; i < argc; ++i) {
      DiscardingLogSink sink;
      InputFile file(argv[i]);
      std::vector<uint8_t> program(static_cast<std::size_t>(file.Size()));
      file.ReadAt(0, program);
      const PlayerRun run = ProgramPlayerRun(program, argv[i], sink);
      const RenderedPreview preview = RenderPlayerRun(run, 1, argv[i], sink);
      const PreviewFigures figures =
          MeasurePreview(source.Mono, source.Rate, preview.Samples, PlayedRate(run.SpeedByte, run.Code()),
                         TrueValueRate(run.SpeedByte, run.Code()));
      std::printf("%s %.2f %.2f %.2f %.1f\n", argv[i], figures.Band3k, figures.Band5k, figures.AWeighted,
                  100.0 * figures.DeadShare);
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
