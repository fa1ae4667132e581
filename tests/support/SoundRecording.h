#pragma once

// What the tests' sound server plays, recorded and held against what should
// have played. tools/test runs every test with a PulseAudio server of its
// own (tools/sound-server): PULSE_SERVER names it, its default sink is a
// null sink, and BRASSLARK_SOUND_SERVER=required says that tests which need
// it must run. Outside tools/test, with no server, they are skipped.
//
// Header only, so that the window's Qt tests and the core's GoogleTest
// program share it.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/prctl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The rate the monitor is recorded at, the rate every sound plays at.
inline constexpr int RecordingRate = 44100;

// Why a test that plays cannot run here, or nothing when it can: the server
// must answer and parec must be there to record it.
inline std::optional<std::string> SoundServerMissing() {
  // Never the user's own server: the tests play into it.
  const char* server = std::getenv("PULSE_SERVER");
  if (server == nullptr || *server == '\0') {
    return std::string("no sound server of the tests' own is named (tools/test starts one and sets PULSE_SERVER)");
  }
  if (std::system("pactl info >/dev/null 2>&1") != 0) {
    return "no sound server answers at " + std::string(server);
  }
  if (std::system("command -v parec >/dev/null 2>&1") != 0) return std::string("parec is not installed");
  return std::nullopt;
}

// Whether the tests run under tools/test, which started a server: then a
// missing server is a failure, not a reason to skip.
inline bool SoundServerRequired() {
  const char* setting = std::getenv("BRASSLARK_SOUND_SERVER");
  return setting != nullptr && std::string(setting) == "required";
}

inline int WaitForChild(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Records the default sink's monitor with parec into a file, from the
// constructor until Stop, as 16-bit mono samples at RecordingRate.
class MonitorRecording {
 public:
  explicit MonitorRecording(std::string path) : path_(std::move(path)) {
    std::vector<std::string> arguments{"parec", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                       "--rate=" + std::to_string(RecordingRate), "--channels=1",
                                       "--latency-msec=10"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("cannot start parec");
    if (child_ == 0) {
      // parec ends with the test, even one that crashes, and keeps its
      // messages out of the test's report.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
      const int recording = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int nowhere = ::open("/dev/null", O_WRONLY);
      if (recording < 0 || nowhere < 0 || ::dup2(recording, STDOUT_FILENO) < 0 || ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::_exit(1);
      }
      ::execvp("parec", argv.data());
      ::_exit(127);
    }
    // The monitor delivers only once the server has set up the stream; what
    // is recorded from then on is continuous.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (RecordedBytes() < RecordingRate / 2 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (RecordedBytes() < RecordingRate / 2) throw std::runtime_error("parec records nothing");
  }
  ~MonitorRecording() { Stop(); }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  // Ends the recording and returns all of it.
  std::vector<int16_t> Stop() {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      WaitForChild(child_);
      child_ = -1;
    }
    std::ifstream file(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
      samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8)));
    }
    return samples;
  }

 private:
  long RecordedBytes() const {
    struct stat status {};
    return ::stat(path_.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
  }

  std::string path_;
  pid_t child_ = -1;
};

// Where a reference sound lies in a recording, and how closely the recording
// follows it there.
struct RecordingMatch {
  std::ptrdiff_t Offset = 0;  // recording[k + Offset] plays reference[k]
  double SnrDb = 0.0;         // over the compared samples
  std::size_t Compared = 0;   // reference samples compared
};

// The first sample louder than level, or the size when there is none.
inline std::size_t FirstLoud(const std::vector<int16_t>& samples, int level) {
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (std::abs(samples[k]) > level) return k;
  }
  return samples.size();
}

// The last sample louder than level, or nothing.
inline std::optional<std::size_t> LastLoud(const std::vector<int16_t>& samples, int level) {
  for (std::size_t k = samples.size(); k-- > 0;) {
    if (std::abs(samples[k]) > level) return k;
  }
  return std::nullopt;
}

// Where the recording of a sound can first be held against it: a little
// after the sound starts. When a sound starts, the server mixes it in early
// by rendering again what it had rendered ahead, but the monitor has passed
// on the first rendering already (as much as the recorder's latency, 10 ms),
// so the recording misses the sound's first milliseconds that were played.
inline std::size_t ComparableFrom(const std::vector<int16_t>& reference) {
  return FirstLoud(reference, 1000) + RecordingRate / 50;
}

// Lines the recording up with the reference samples from `from` on (by their
// first loud samples, then the best correlation of half a second of the
// reference within 50 ms of that), and measures the SNR of the recording
// against the reference samples from `from` up to `to`, as far as the
// recording holds them.
inline RecordingMatch MatchRecording(const std::vector<int16_t>& recording, const std::vector<int16_t>& reference,
                                     std::size_t from, std::size_t to) {
  RecordingMatch match;
  to = std::min(to, reference.size());
  const std::size_t referenceStart = FirstLoud(reference, 1000);
  const std::size_t recordingStart = FirstLoud(recording, 1000);
  if (from >= to || referenceStart == reference.size() || recordingStart == recording.size()) return match;
  const auto guess = static_cast<std::ptrdiff_t>(recordingStart) - static_cast<std::ptrdiff_t>(referenceStart);
  const std::size_t window = std::min<std::size_t>(RecordingRate / 2, to - from);
  const auto recorded = [&](std::size_t k, std::ptrdiff_t offset) -> std::optional<double> {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) + offset;
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(recording.size())) return std::nullopt;
    return recording[static_cast<std::size_t>(at)];
  };
  const auto correlation = [&](std::ptrdiff_t offset) {
    double sum = 0.0;
    for (std::size_t k = from; k < from + window; ++k) sum += recorded(k, offset).value_or(0.0) * reference[k];
    return sum;
  };
  double best = correlation(guess);
  match.Offset = guess;
  const std::ptrdiff_t span = RecordingRate / 20;
  for (std::ptrdiff_t offset = guess - span; offset <= guess + span; ++offset) {
    const double value = correlation(offset);
    if (value > best) {
      best = value;
      match.Offset = offset;
    }
  }
  double signal = 0.0;
  double noise = 0.0;
  for (std::size_t k = from; k < to; ++k) {
    const std::optional<double> sample = recorded(k, match.Offset);
    if (!sample) continue;
    const double difference = *sample - reference[k];
    signal += double(reference[k]) * reference[k];
    noise += difference * difference;
    ++match.Compared;
  }
  // A recording that matches bit for bit has no noise at all.
  match.SnrDb = 10.0 * std::log10(signal / std::max(noise, 1.0));
  return match;
}

// A recording of a sound that was stopped part way through.
struct StoppedSound {
  std::size_t Played = 0;         // reference samples that played before the recording fell silent
  std::size_t SilentSamples = 0;  // how long the recording was silent after that
  RecordingMatch Match;           // what played against the reference
};

// Where the stopped sound's recording falls silent, and how closely it
// follows the reference up to there, less the last 10 ms, where the output
// was cut. Nothing when the recording holds no sound at all.
inline std::optional<StoppedSound> MatchStoppedRecording(const std::vector<int16_t>& recording,
                                                         const std::vector<int16_t>& reference) {
  const std::optional<std::size_t> lastSound = LastLoud(recording, 64);
  if (!lastSound) return std::nullopt;
  const std::size_t from = ComparableFrom(reference);
  const RecordingMatch start = MatchRecording(recording, reference, from, from + RecordingRate / 2);
  StoppedSound stopped;
  stopped.Played = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(*lastSound) - start.Offset));
  stopped.SilentSamples = recording.size() - 1 - *lastSound;
  stopped.Match = MatchRecording(recording, reference, from, stopped.Played - std::min<std::size_t>(stopped.Played, RecordingRate / 100));
  return stopped;
}

}  // namespace testsupport
