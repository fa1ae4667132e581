#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/audio/AudioError.h"

namespace brasslark {

// A recording read whole and mixed down to one channel.
struct DecodedAudio {
  int32_t Rate = 0;        // frames per second
  int Channels = 0;        // channels in the file, before the mix-down
  int64_t Frames = 0;      // frames as the header counts them
  std::string FormatText;  // the container and encoding, as libsndfile names them
  // One sample per frame, full scale at -1 and +1.
  std::vector<float> Mono;
};

// Reads any file libsndfile reads (every WAVE variant, AIFF, FLAC, Ogg
// Vorbis and more) through a RecordingReader and mixes its channels to one,
// each with equal weight. Throws AudioError "Cannot read PATH: <libsndfile's
// words>" when libsndfile does not read the file, and FileError when the file
// cannot be opened or read.
DecodedAudio DecodeAudio(const std::string& path);

// The same, for a range given in seconds: from startSeconds on, and for
// lengthSeconds when that is not negative. Only the frames asked for are read.
DecodedAudio DecodeAudioPart(const std::string& path, double startSeconds, double lengthSeconds);

}  // namespace brasslark
