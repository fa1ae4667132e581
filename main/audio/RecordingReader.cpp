/*
 * Opens a recording through libsndfile and hands out its frames as mono samples. The constructor
 * gives libsndfile a set of callbacks over the input file, then takes the format, rate and counts
 * from what it reports. Later seeks and reads go through the same handle, so they share one
 * position. A file error inside a callback is stored, and the method that called libsndfile throws
 * it afterwards through one common failure path.
 */
#include "main/audio/RecordingReader.h"

#include <algorithm>
#include <optional>

#include <sndfile.h>

#include "main/core/FileError.h"

namespace brasslark {

// The input file as libsndfile sees it: a length, a position and reads that
// may come short at the end. A failing read is kept here and thrown once
// libsndfile has returned, since no exception may pass through its C code.
struct RecordingReader::VirtualFile {
  const InputFile& File;
  int64_t Length;
  int64_t Position = 0;
  std::optional<FileError> Failure;

  static VirtualFile& Of(void* data) { return *static_cast<VirtualFile*>(data); }

  static sf_count_t GetLength(void* data) { return Of(data).Length; }

  static sf_count_t Seek(sf_count_t offset, int whence, void* data) {
    VirtualFile& file = Of(data);
    // Any other whence counts from the start. A target before the start stops at 0, while one past
    // the end is kept and makes the next read return 0.
    const int64_t base = whence == SEEK_CUR ? file.Position : whence == SEEK_END ? file.Length : 0;
    file.Position = std::max<int64_t>(0, base + offset);
    return file.Position;
  }

  static sf_count_t Read(void* buffer, sf_count_t count, void* data) {
    VirtualFile& file = Of(data);
    const int64_t length = std::min<int64_t>(count, file.Length - file.Position);
    // After one failure every later read gives 0 bytes, so the first error is the one that gets
    // thrown.
    if (length <= 0 || file.Failure) return 0;
    try {
      file.File.ReadAt(file.Position, {static_cast<uint8_t*>(buffer), static_cast<std::size_t>(length)});
    } catch (const FileError& error) {
      file.Failure = error;
      return 0;
    }
    file.Position += length;
    return length;
  }

  // The handle is opened for reading only; this fills the write slot of the callback table.
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

  static sf_count_t Tell(void* data) { return Of(data).Position; }
};

namespace {

// Frames are read in blocks of about this many samples whatever the number
// of channels, so a file of many channels costs no more memory than a mono one.
constexpr std::size_t SamplesPerBlock = 16384;

// libsndfile's own name of a container (SF_FORMAT_TYPEMASK) or an encoding
// (SF_FORMAT_SUBMASK): "WAV (Microsoft)", "Signed 16 bit PCM"; empty for none.
std::string LibsndfileName(int formatPart) {
  SF_FORMAT_INFO info{};
  info.format = formatPart;
  // Success is 0 here, and the name is checked as well because a null pointer must not become a
  // string.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return {};
  return info.name;
}

std::string FormatNameOf(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
      return "Wave";
    case SF_FORMAT_RF64:
      return "RF64";
    case SF_FORMAT_W64:
      return "Wave64";
    case SF_FORMAT_AIFF:
      return "AIFF";
    case SF_FORMAT_AU:
      return "AU";
    case SF_FORMAT_CAF:
      return "CAF";
    case SF_FORMAT_FLAC:
      return "FLAC";
    case SF_FORMAT_MPEG:
      // The container type alone does not tell MP3 from the other MPEG layers, so the encoding
      // decides.
      return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_MPEG_LAYER_III ? "MP3" : "MPEG audio";
    case SF_FORMAT_OGG:
      switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_VORBIS:
          return "Ogg Vorbis";
        case SF_FORMAT_OPUS:
          return "Ogg Opus";
        default:
          return "Ogg";
      }
    default:
      break;
  }
  const std::string name = LibsndfileName(format & SF_FORMAT_TYPEMASK);
  return name.empty() ? "sound file" : name;
}

std::string SampleKindOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      return "8-bit";
    case SF_FORMAT_PCM_16:
      return "16-bit";
    case SF_FORMAT_PCM_24:
      return "24-bit";
    case SF_FORMAT_PCM_32:
      return "32-bit";
    case SF_FORMAT_FLOAT:
      return "float";
    case SF_FORMAT_DOUBLE:
      return "double";
    case SF_FORMAT_ULAW:
      return "u-law";
    case SF_FORMAT_ALAW:
      return "A-law";
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
      return "";
    default:
      break;
  }
  return LibsndfileName(format & SF_FORMAT_SUBMASK);
}

// "WAV (Microsoft), Signed 16 bit PCM", from libsndfile's own format names.
std::string FormatTextOf(int format) {
  const std::string container = LibsndfileName(format & SF_FORMAT_TYPEMASK);
  const std::string encoding = LibsndfileName(format & SF_FORMAT_SUBMASK);
  // With one name missing the other stands alone, without a stray comma.
  if (container.empty() || encoding.empty()) return container + encoding;
  return container + ", " + encoding;
}

}  // namespace

RecordingReader::RecordingReader(const InputFile& file, const std::string& name)
    : name_(name), file_(std::make_unique<VirtualFile>(VirtualFile{file, file.Size(), 0, std::nullopt})) {
  SF_VIRTUAL_IO io{VirtualFile::GetLength, VirtualFile::Seek, VirtualFile::Read, VirtualFile::Write,
                   VirtualFile::Tell};
  SF_INFO info{};
  // libsndfile keeps the pointer and passes it to each callback, so the virtual file lives on the
  // heap at a fixed address for as long as the handle.
  sound_ = sf_open_virtual(&io, SFM_READ, &info, file_.get());
  if (!sound_) Fail();
  if (info.channels < 1 || info.samplerate < 1) {
    // The destructor does not run when a constructor throws, so the handle is closed here.
    sf_close(sound_);
    sound_ = nullptr;
    throw UnreadableRecording(name_, "no channels or no sample rate");
  }
  facts_.FormatName = FormatNameOf(info.format);
  facts_.SampleKind = SampleKindOf(info.format);
  facts_.FormatText = FormatTextOf(info.format);
  facts_.Rate = info.samplerate;
  facts_.Channels = info.channels;
  facts_.Frames = info.frames;
  // Two channels give 8,192 frames a block, six give 2,730 (16,380 samples); the minimum of 1
  // keeps a block from being empty when there are more than 16,384 channels.
  const std::size_t framesPerBlock =
      std::max<std::size_t>(1, SamplesPerBlock / static_cast<std::size_t>(info.channels));
  frames_.resize(framesPerBlock * static_cast<std::size_t>(info.channels));
}

RecordingReader::~RecordingReader() {
  // The handle is closed before the members are destroyed, while the virtual file it refers to
  // still exists.
  if (sound_) sf_close(sound_);
}

void RecordingReader::Fail() {
  // The stored file error goes first, because libsndfile saw only a short read and its own words
  // would hide the cause. With a null handle, sf_strerror tells why the last open failed.
  if (file_->Failure) throw *file_->Failure;
  throw UnreadableRecording(name_, sf_strerror(sound_));
}

void RecordingReader::Seek(int64_t frame) {
  if (sf_seek(sound_, frame, SEEK_SET) < 0) Fail();
}

std::size_t RecordingReader::ReadMono(std::span<float> mono) {
  const auto channels = static_cast<std::size_t>(facts_.Channels);
  const std::size_t framesPerBlock = frames_.size() / channels;
  const float weight = 1.0f / static_cast<float>(channels);
  std::size_t done = 0;
  while (done < mono.size()) {
    const std::size_t asked = std::min(framesPerBlock, mono.size() - done);
    const sf_count_t got = sf_readf_float(sound_, frames_.data(), static_cast<sf_count_t>(asked));
    // A stored failure counts even when some frames arrived, so a block cut short by a file error
    // is not taken for the end of the recording.
    if (file_->Failure || (got <= 0 && sf_error(sound_) != SF_ERR_NO_ERROR)) Fail();
    if (got <= 0) break;  // the end, or a header that promised more frames than there are
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame) {
      const float* first = frames_.data() + frame * channels;
      float sum = 0.0f;
      for (std::size_t channel = 0; channel < channels; ++channel) sum += first[channel];
      // Frames lie interleaved, so each run of channels values makes one sample: 0.5 and -0.1 in
      // stereo give 0.2.
      mono[done + frame] = channels == 1 ? sum : sum * weight;
    }
    done += static_cast<std::size_t>(got);
    // A short block means the end, which spares another call to libsndfile.
    if (static_cast<std::size_t>(got) < asked) break;
  }
  return done;
}

}  // namespace brasslark
