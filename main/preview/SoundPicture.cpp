#include "main/preview/SoundPicture.h"

#include <algorithm>

#include "main/preview/PreviewRenderer.h"

namespace brasslark {

namespace {

template <typename Sample, typename Level>
LevelRange RangeOf(const std::vector<Sample>& samples, std::size_t from, std::size_t to, Level level) {
  LevelRange range{level(samples[from]), level(samples[from])};
  for (std::size_t k = from + 1; k < to; ++k) {
    range.Low = std::min(range.Low, level(samples[k]));
    range.High = std::max(range.High, level(samples[k]));
  }
  return range;
}

}  // namespace

SoundPicture PictureOf(const ProgramSound& sound, int columns) {
  SoundPicture picture;
  const std::size_t outputCount = sound.Output.size();
  if (outputCount == 0 || columns < 1) return picture;
  picture.Seconds = static_cast<double>(outputCount) / PreviewRate;
  if (!sound.Prepared.empty()) {
    picture.CutSeconds = picture.Seconds * static_cast<double>(sound.SamplesCut) / static_cast<double>(sound.Prepared.size());
  }
  const auto width = static_cast<std::size_t>(columns);
  const auto outputLevel = [](int16_t sample) { return sample / 32768.0 / PreviewHeadroom; };
  const auto inputLevel = [](uint8_t sample) { return (sample - 128) / 128.0; };
  // Only values that play a sample count; the pass may end with others.
  const std::size_t inputCount = std::min(sound.Prepared.size(), sound.ValueStarts.size());
  const auto cycleAt = [](std::size_t outputSample) {
    return static_cast<int64_t>(static_cast<double>(outputSample) * PalCpuClock / PreviewRate);
  };

  // How many of the samples have started by an output sample's time.
  const auto startedBy = [&](std::size_t outputSample) {
    const auto starts = sound.ValueStarts.begin();
    return static_cast<std::size_t>(
        std::upper_bound(starts, starts + static_cast<std::ptrdiff_t>(inputCount), cycleAt(outputSample)) - starts);
  };

  for (std::size_t column = 0; column < width; ++column) {
    // Whole output samples, each in exactly one column when there are more
    // samples than columns, and at least one for every column.
    const std::size_t from = std::min(column * outputCount / width, outputCount - 1);
    const std::size_t to = std::max(from + 1, (column + 1) * outputCount / width);
    picture.Output.push_back(RangeOf(sound.Output, from, to, outputLevel));

    // The sample playing at the column's start, and every one that starts
    // within it.
    const std::size_t startedAtStart = startedBy(from);
    if (startedAtStart == 0) {
      picture.Input.push_back({});
      continue;
    }
    const std::size_t inputFrom = startedAtStart - 1;
    const std::size_t inputTo = std::max(inputFrom + 1, startedBy(to - 1));
    picture.Input.push_back(RangeOf(sound.Prepared, inputFrom, inputTo, inputLevel));
  }
  return picture;
}

double CutShare(const ProgramSound& sound) {
  if (sound.SamplesCut <= 0) return 0.0;
  const double kept = static_cast<double>(sound.Prepared.size());
  return static_cast<double>(sound.SamplesCut) / (kept + static_cast<double>(sound.SamplesCut));
}

}  // namespace brasslark
