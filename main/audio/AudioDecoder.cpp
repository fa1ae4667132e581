#include "main/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <sndfile.h>

namespace brasslark {

namespace {

struct SndfileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// "WAV (Microsoft), Signed 16 bit PCM", from libsndfile's own format names.
std::string FormatTextOf(int format) {
  SF_FORMAT_INFO major{};
  major.format = format & SF_FORMAT_TYPEMASK;
  SF_FORMAT_INFO minor{};
  minor.format = format & SF_FORMAT_SUBMASK;
  std::string text;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0 && major.name) {
    text = major.name;
  }
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &minor, sizeof minor) == 0 && minor.name) {
    text += (text.empty() ? "" : ", ") + std::string(minor.name);
  }
  return text;
}

// Frames are read in blocks and mixed down at once, so a long stereo
// recording never lies in memory with all its channels.
constexpr sf_count_t FramesPerBlock = 8192;

DecodedAudio Decode(const std::string& path, double startSeconds, double lengthSeconds) {
  SF_INFO info{};
  SndfileHandle file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) throw AudioError("Cannot read " + path + ": " + sf_strerror(nullptr));
  if (info.channels < 1 || info.samplerate < 1) {
    throw AudioError("Cannot read " + path + ": no channels or no sample rate");
  }

  DecodedAudio audio;
  audio.Rate = info.samplerate;
  audio.Channels = info.channels;
  audio.Frames = info.frames;
  audio.FormatText = FormatTextOf(info.format);

  // A file of floating-point samples louder than full scale keeps its level
  // here; gain and the 8-bit conversion deal with it later.
  // Seconds become frames only within the file, so no length overflows.
  const auto framesAt = [&](double seconds) {
    return static_cast<sf_count_t>(
        std::llround(std::clamp(seconds * info.samplerate, 0.0, static_cast<double>(info.frames))));
  };
  const sf_count_t start = framesAt(startSeconds);
  sf_count_t wanted = lengthSeconds < 0 ? info.frames : framesAt(lengthSeconds);
  wanted = std::clamp<sf_count_t>(wanted, 0, std::max<sf_count_t>(0, info.frames - start));
  if (start > 0 && start < info.frames && sf_seek(file.get(), start, SEEK_SET) < 0) {
    throw AudioError("Cannot read " + path + ": " + sf_strerror(file.get()));
  }
  if (start >= info.frames) wanted = 0;

  audio.Mono.reserve(static_cast<std::size_t>(wanted));
  std::vector<float> block(static_cast<std::size_t>(FramesPerBlock * info.channels));
  const float weight = 1.0f / static_cast<float>(info.channels);
  while (static_cast<sf_count_t>(audio.Mono.size()) < wanted) {
    const sf_count_t asked =
        std::min<sf_count_t>(FramesPerBlock, wanted - static_cast<sf_count_t>(audio.Mono.size()));
    const sf_count_t got = sf_readf_float(file.get(), block.data(), asked);
    if (got <= 0) {
      if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        throw AudioError("Cannot read " + path + ": " + sf_strerror(file.get()));
      }
      break;  // the header promised more frames than there are
    }
    for (sf_count_t frame = 0; frame < got; ++frame) {
      float sum = 0.0f;
      for (int channel = 0; channel < info.channels; ++channel) {
        sum += block[static_cast<std::size_t>(frame * info.channels + channel)];
      }
      audio.Mono.push_back(sum * weight);
    }
  }
  return audio;
}

}  // namespace

DecodedAudio DecodeAudio(const std::string& path) { return Decode(path, 0.0, -1.0); }

DecodedAudio DecodeAudioPart(const std::string& path, double startSeconds, double lengthSeconds) {
  return Decode(path, startSeconds, lengthSeconds);
}

}  // namespace brasslark
