/*
 * Collects a recording, or a range of it, as mono samples next to the facts its header states. The
 * whole-file call is the ranged one with start 0 and a negative length. Blocks are read until
 * enough samples are held or a read comes up short.
 */
#include "main/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/audio/RecordingReader.h"
#include "main/core/Files.h"

namespace brasslark {

namespace {

constexpr std::size_t FramesPerRead = 16384;

}  // namespace

DecodedAudio DecodeAudio(const std::string& path) { return DecodeAudioPart(path, 0.0, -1.0); }

DecodedAudio DecodeAudioPart(const std::string& path, double startSeconds, double lengthSeconds) {
  InputFile file(path);
  RecordingReader reader(file, path);
  const RecordingFacts& facts = reader.Facts();
  DecodedAudio audio;
  audio.Rate = facts.Rate;
  audio.Channels = facts.Channels;
  audio.Frames = facts.Frames;
  audio.FormatText = facts.FormatText;

  // Seconds become frames only within what the header counts, so no length
  // overflows.
  const auto framesAt = [&](double seconds) {
    return static_cast<int64_t>(
        std::llround(std::clamp(seconds * facts.Rate, 0.0, static_cast<double>(facts.Frames))));
  };
  const int64_t start = framesAt(startSeconds);
  // A start at or past the counted end gives the facts with no samples.
  if (start >= facts.Frames) return audio;
  if (start > 0) reader.Seek(start);
  const int64_t wanted = lengthSeconds < 0 ? std::numeric_limits<int64_t>::max() : framesAt(lengthSeconds);
  // The mono samples grow with what is really there, whatever the header
  // claims.
  while (static_cast<int64_t>(audio.Mono.size()) < wanted) {
    const std::size_t before = audio.Mono.size();
    const auto asked =
        static_cast<std::size_t>(std::min<int64_t>(FramesPerRead, wanted - static_cast<int64_t>(before)));
    // The vector grows before the span is taken, since growing may move its storage, and shrinks
    // afterwards to what was read: 16,384 asked and 16,000 got leaves 16,000.
    audio.Mono.resize(before + asked);
    const std::size_t got = reader.ReadMono(std::span<float>(audio.Mono).subspan(before));
    audio.Mono.resize(before + got);
    if (got < asked) break;
  }
  return audio;
}

}  // namespace brasslark
