// Times Play in the window, for tools/bench-play: how soon the sound starts
// after the press, and how soon it stops after Stop. The window opens
// offscreen (unless a platform is named) with settings of its own, its input
// a generated tone of the given length at speed $80 (4 bits, 13 levels: the
// longest a Plus/4 program of that conversion holds is 17.48 seconds), and
// for each run:
//   press  -> picture: the sound is converted and rendered beside the window;
//   press  -> started: the sound output reports the first samples played;
//   press  -> heard:   the first loud samples reach the server's monitor;
//   Stop   -> ended:   the sound output reports the sound ended;
//   Stop   -> silent:  the last loud samples reach the monitor.
// The monitor (the default sink's, with parec at 5 ms latency) is read on a
// thread of its own that notes when loud samples arrive, so "heard" and
// "silent" include the recorder's own latency. Prints each run, then the
// median and the largest of each; nothing passes or fails on time.
//
// Usage: window_play [SECONDS [RUNS]]   (default 17 seconds, 5 runs)
//
// The conversion is the first of convert.ini beside this program. It plays
// through the system's default output: run it under tools/sound-server
// (tools/bench-play does) to keep it off the speakers.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "main/sound/DeviceSoundOutput.h"
#include "main/window/tests/DrivenWindow.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Reads the monitor as it comes, from a parec of its own, and notes when
// loud samples arrive.
class MonitorWatch {
 public:
  MonitorWatch() {
    int ends[2];
    if (::pipe(ends) != 0) return;
    std::vector<std::string> arguments{"parec", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                       "--rate=44100", "--channels=1", "--latency-msec=5"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    const int failed = posix_spawnp(&parec_, "parec", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failed != 0) {
      ::close(ends[0]);
      parec_ = -1;
      return;
    }
    reader_ = std::thread([this, input = ends[0]] {
      int16_t samples[64];
      for (;;) {
        const ssize_t bytes = ::read(input, samples, sizeof samples);
        if (bytes <= 0) break;
        const Clock::time_point now = Clock::now();
        const auto count = static_cast<std::size_t>(bytes) / sizeof samples[0];
        const bool loud = std::any_of(samples, samples + count, [](int16_t sample) { return std::abs(sample) > 256; });
        const std::lock_guard<std::mutex> lock(mutex_);
        receiving_ = true;
        if (!loud) continue;
        if (!firstLoud_) firstLoud_ = now;
        lastLoud_ = now;
      }
      ::close(input);
    });
  }
  ~MonitorWatch() {
    if (parec_ <= 0) return;
    ::kill(parec_, SIGTERM);
    int status = 0;
    ::waitpid(parec_, &status, 0);
    reader_.join();
  }

  bool Receiving() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return receiving_;
  }
  void Forget() {
    const std::lock_guard<std::mutex> lock(mutex_);
    firstLoud_.reset();
    lastLoud_.reset();
  }
  std::optional<Clock::time_point> FirstLoud() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return firstLoud_;
  }
  std::optional<Clock::time_point> LastLoud() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lastLoud_;
  }

 private:
  pid_t parec_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  bool receiving_ = false;
  std::optional<Clock::time_point> firstLoud_;
  std::optional<Clock::time_point> lastLoud_;
};

QByteArray Tone(double seconds) {
  QByteArray samples;
  const int count = static_cast<int>(seconds * 6928);
  for (int k = 0; k < count; ++k) {
    samples.append(char(std::lround(128.0 + 110.0 * std::sin(2.0 * M_PI * 440.0 * k / 6928))));
  }
  return samples;
}

// Runs the event loop until done() or the timeout, in milliseconds.
bool WaitFor(const std::function<bool()>& done, int timeout) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout);
  while (!done()) {
    if (Clock::now() > until) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

struct Figures {
  std::vector<double> picture, started, heard, ended, silent;
};

void PrintSummary(const char* name, std::vector<double> values) {
  if (values.empty()) return;
  std::sort(values.begin(), values.end());
  std::printf("%-26s median %7.1f ms, largest %7.1f ms\n", name, values[values.size() / 2], values.back());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const double seconds = argc > 1 ? std::atof(argv[1]) : 17.0;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

  QTemporaryDir folder;
  const QString input = folder.filePath("tone.raw");
  QFile file(input);
  if (!file.open(QIODevice::WriteOnly) || file.write(Tone(seconds)) < 0) return 1;
  file.close();

  const auto sound = std::make_shared<brasslark::DeviceSoundOutput>();
  windowdriver::DrivenWindow window(folder.filePath("settings.conf"), sound);
  brasslark::TFormMain& form = window.form;
  form.EditInputFiles->setText(input);
  form.optBits4->click();
  if (!form.cmdPlay->isEnabled()) {
    std::fprintf(stderr, "Play is out of use: no sound output\n");
    return 1;
  }

  MonitorWatch monitor;
  if (!WaitFor([&] { return monitor.Receiving(); }, 10000)) {
    std::fprintf(stderr, "parec records nothing from the default monitor\n");
    return 1;
  }
  QApplication::processEvents();

  Clock::time_point started;
  Clock::time_point ended;
  Clock::time_point pictured;
  QObject::connect(sound.get(), &brasslark::SoundOutput::Started, [&] { started = Clock::now(); });
  QObject::connect(sound.get(), &brasslark::SoundOutput::Ended, [&] { ended = Clock::now(); });
  QObject::connect(&form, &brasslark::TFormMain::SoundPictureDrawn, [&] { pictured = Clock::now(); });

  std::printf("%.2f s of tone, %d runs; milliseconds\n", seconds, runs);
  std::printf("run  press>picture  press>started  press>heard  stop>ended  stop>silent\n");
  Figures figures;
  for (int run = 0; run < runs; ++run) {
    // Half a second of silence between the runs.
    WaitFor([] { return false; }, 500);
    monitor.Forget();
    started = ended = pictured = {};

    const Clock::time_point press = Clock::now();
    form.cmdPlay->click();
    if (!WaitFor([&] { return started != Clock::time_point{} && monitor.FirstLoud(); }, 10000)) {
      std::fprintf(stderr, "no sound within 10 s of the press\n");
      return 1;
    }
    WaitFor([] { return false; }, 1500);

    const Clock::time_point stop = Clock::now();
    form.cmdPlay->click();
    WaitFor([&] { return ended != Clock::time_point{}; }, 5000);
    // Whatever still comes in after this is late.
    WaitFor([] { return false; }, 500);

    figures.picture.push_back(MillisecondsBetween(press, pictured));
    figures.started.push_back(MillisecondsBetween(press, started));
    figures.heard.push_back(MillisecondsBetween(press, *monitor.FirstLoud()));
    figures.ended.push_back(MillisecondsBetween(stop, ended));
    figures.silent.push_back(std::max(0.0, MillisecondsBetween(stop, monitor.LastLoud().value_or(stop))));
    std::printf("%3d  %13.1f  %13.1f  %11.1f  %10.1f  %11.1f\n", run + 1, figures.picture.back(),
                figures.started.back(), figures.heard.back(), figures.ended.back(), figures.silent.back());
  }
  PrintSummary("press -> picture drawn", figures.picture);
  PrintSummary("press -> sound started", figures.started);
  PrintSummary("press -> heard at monitor", figures.heard);
  PrintSummary("Stop -> sound ended", figures.ended);
  PrintSummary("Stop -> silent at monitor", figures.silent);
  return 0;
}
