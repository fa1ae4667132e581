#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/audio/AudioError.h"
#include "main/core/Files.h"

struct sf_private_tag;

namespace brasslark {

// What a recording's header says about it.
struct RecordingFacts {
  // The format as the log names it: "Wave", "AIFF", "FLAC", "Ogg Vorbis", "MP3", ...
  std::string FormatName;
  // The samples' encoding, "16-bit", "24-bit", "float", "u-law", ...; empty
  // for a codec that has no sample width of its own (Vorbis, Opus, MP3).
  std::string SampleKind;
  // The container and encoding in libsndfile's own words: "WAV (Microsoft),
  // Signed 16 bit PCM".
  std::string FormatText;
  int32_t Rate = 0;    // frames per second
  int Channels = 0;    // channels in the file, before the mix-down
  int64_t Frames = 0;  // frames as the header counts them
};

// A file libsndfile does not read, or stops reading: "Cannot read NAME:
// <libsndfile's words>", with those words apart.
class UnreadableRecording : public AudioError {
 public:
  UnreadableRecording(const std::string& name, const std::string& reason)
      : AudioError("Cannot read " + name + ": " + reason), reason_(reason) {}
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// A recording read through libsndfile (every WAVE variant, AIFF, FLAC, Ogg
// Vorbis and Opus, MP3 and more) from an open input file, block by block and
// mixed to one channel, each channel with equal weight. libsndfile reads the
// bytes through the file layer (a virtual file over InputFile): the file is
// opened and checked once, a failing read ends the command as every other
// failing read does, and no file name leads libsndfile to take headerless
// bytes for a format it guesses from the extension.
class RecordingReader {
 public:
  // Throws UnreadableRecording when libsndfile does not read the file, and
  // FileError when reading it fails; so do Seek and ReadMono. file must stay
  // open while the reader lives.
  RecordingReader(const InputFile& file, const std::string& name);
  ~RecordingReader();
  RecordingReader(const RecordingReader&) = delete;
  RecordingReader& operator=(const RecordingReader&) = delete;

  const RecordingFacts& Facts() const { return facts_; }

  // Moves to a frame, counted from the start.
  void Seek(int64_t frame);
  // Reads up to mono.size() frames from where the reader stands, each the
  // mean of its channels; fewer only at the end of the recording, 0 there.
  // A float file keeps levels beyond full scale.
  std::size_t ReadMono(std::span<float> mono);

  struct VirtualFile;

 private:
  [[noreturn]] void Fail();

  std::string name_;
  std::unique_ptr<VirtualFile> file_;
  sf_private_tag* sound_ = nullptr;
  RecordingFacts facts_;
  std::vector<float> frames_;  // one block of interleaved frames
};

}  // namespace brasslark
