// Times how soon a render of Play's sound ends once it is no longer wanted.
//
// Two long sounds are rendered as Play renders them (RenderProgramSound in a
// BackgroundJob): the longest Plus/4 program of the first conversion (4 bits,
// 13 levels, speed $80: 17.48 seconds) and of the 1-bit one at speed $C0
// (104.59 seconds). For each, the whole render is timed first; then a stop is
// asked for at delays spread over the render, and the time from the request
// to the job's thread ending is taken (the render's own steps, the
// conversion in memory before them, and the thread's end).
//
// Then the window itself (offscreen, with a sound output that plays
// nothing): Play is pressed, and after a delay into the render Stop is
// pressed, or an option changes, and the time until the render's thread has
// ended is taken (the process's threads are counted, as the window shows
// nothing of its render); or the window is closed, and the time to close it
// (its destructor, which waits for the render's thread, saves the settings
// and takes the controls down) is taken, beside closing it with no render.
//
// Prints each figure's median and largest; nothing passes or fails on time.
// Usage: render_stop [RUNS]   (default 5 runs of each delay)

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <filesystem>
#include <thread>
#include <vector>

#include "main/conversions/ConversionsFile.h"
#include "main/preview/ProgramSound.h"
#include "main/sound/SoundOutput.h"
#include "main/window/BackgroundJob.h"
#include "main/window/TFormMain.h"
#include "main/window/WindowTexts.h"
#include "main/window/tests/DrivenWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

void BusyWait(double milliseconds) {
  const Clock::time_point from = Clock::now();
  while (MillisecondsSince(from) < milliseconds) std::this_thread::yield();
}

// Raw 8-bit samples: a tone whose pitch glides, so the render has real work.
QByteArray Tone(int samples, int rate) {
  QByteArray bytes;
  double phase = 0.0;
  for (int k = 0; k < samples; ++k) {
    phase += 2.0 * M_PI * (150.0 + 900.0 * k / samples) / rate;
    bytes.append(char(std::lround(128.0 + 120.0 * std::sin(phase))));
  }
  return bytes;
}

struct Case {
  const char* name;
  int conversion;  // 1-based, in convert.ini beside the program
  brasslark::StorageWidth width;
  const char* speed;
  int rate;     // the player's rate at that speed
  int samples;  // as many as the program holds
};

// A sound output that takes every sound and plays none.
class NoSoundOutput : public brasslark::SoundOutput {
 public:
  bool HasDevice() const override { return true; }
  int Play(brasslark::Sound) override { return ++last_; }
  void Stop() override {}
  double PlayedSeconds() const override { return 0.0; }

 private:
  int last_ = 0;
};

// The threads of this process.
std::size_t ThreadCount() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.exists() ? 1 : 0;
  return count;
}

void PrintFigures(const char* what, std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  std::printf("  %-48s median %7.2f ms  largest %7.2f ms  (%zu)\n", what, figures[figures.size() / 2],
              figures.back(), figures.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  QTemporaryDir folder;

  const Case cases[] = {
      {"4 bits, 13 levels, $80, 17.48 s", 1, brasslark::StorageWidth::Bits4, "$80", 6928, 121072},
      {"1 bit, 2 levels, $C0, 104.59 s", 4, brasslark::StorageWidth::Bits1, "$C0", 4618, 483000},
  };
  brasslark::DiscardingLogSink quiet;
  const std::vector<brasslark::TConversion> definitions =
      brasslark::LoadConversions(brasslark::DefaultConversionsPath(), quiet);

  std::printf("Render of Play's sound: from the stop asked for to the job's thread ended\n");
  for (const Case& c : cases) {
    const QString input = folder.filePath(QString("%1.raw").arg(c.conversion));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(Tone(c.samples, c.rate)) < 0) return 1;
    file.close();
    brasslark::ConversionState conversions;
    conversions.Conversions = definitions;
    conversions.SelectConversion(c.conversion, quiet);
    brasslark::ConvertOptions options;
    const std::string inputText = brasslark::ToBytes(input);
    options.BitsPerSample = c.width;
    options.SpeedText = c.speed;
    const auto render = [&] {
      return std::make_unique<brasslark::BackgroundJob>([&](brasslark::LogSink& log, std::stop_token stop) {
        brasslark::RenderProgramSound(inputText, options, conversions, log, std::move(stop));
      });
    };

    std::vector<double> whole;
    for (int run = 0; run < runs; ++run) {
      const auto job = render();
      const Clock::time_point from = Clock::now();
      job->Start();
      job->Wait();
      whole.push_back(MillisecondsSince(from));
    }
    std::sort(whole.begin(), whole.end());
    const double renderMs = whole[whole.size() / 2];
    std::printf("%s: the whole render takes %.1f ms (median of %d)\n", c.name, renderMs, runs);

    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run) {
      for (double share = 0.0; share < 0.95; share += 0.1) {
        const auto job = render();
        job->Start();
        BusyWait(share * renderMs);
        const Clock::time_point stop = Clock::now();
        job->RequestStop();
        job->Wait();
        latencies.push_back(MillisecondsSince(stop));
      }
    }
    PrintFigures("stop at 0 to 90 % of the render -> ended", latencies);
  }

  std::printf("The window: Play pressed, then after a delay into its render\n");
  const Case& longest = cases[1];
  const QString input = folder.filePath(QString("%1.raw").arg(longest.conversion));
  const QString settingsPath = folder.filePath("settings.conf");
  const auto openWindow = [&] {
    brasslark::FormMainSetup setup;
    setup.openSettings = [settingsPath] { return std::make_unique<QSettings>(settingsPath, QSettings::IniFormat); };
    setup.messageBoxes = std::make_shared<windowdriver::PrintingBoxes>();
    setup.sound = std::make_shared<NoSoundOutput>();
    auto form = std::make_unique<brasslark::TFormMain>(setup);
    form->show();
    form->EditInputFiles->setText(input);
    form->cboConversion->setCurrentIndex(longest.conversion - 1);
    form->optBits1->click();
    form->EditReplaySpeed->setText(longest.speed);
    QApplication::processEvents();
    return form;
  };
  std::vector<double> stopped, optionChanged, closeIdle, closeRendering;
  for (int run = 0; run < runs; ++run) {
    for (const int delayMs : {0, 20, 50, 100}) {
      for (int action = 0; action < 2; ++action) {
        auto form = openWindow();
        const std::size_t threads = ThreadCount();
        form->cmdPlay->click();
        BusyWait(delayMs);
        if (ThreadCount() <= threads) continue;  // done already
        const Clock::time_point from = Clock::now();
        if (action == 0) {
          form->cmdPlay->click();
        } else {
          form->EditReplaySpeed->setText("$C1");
        }
        while (ThreadCount() > threads) std::this_thread::yield();
        (action == 0 ? stopped : optionChanged).push_back(MillisecondsSince(from));
      }
      for (int action = 0; action < 2; ++action) {
        auto form = openWindow();
        if (action == 1) {
          form->cmdPlay->click();
          BusyWait(delayMs);
        }
        const Clock::time_point from = Clock::now();
        form.reset();
        (action == 0 ? closeIdle : closeRendering).push_back(MillisecondsSince(from));
      }
    }
  }
  PrintFigures("Stop -> the render's thread ended", stopped);
  PrintFigures("an option changed -> the render's thread ended", optionChanged);
  PrintFigures("closing the window, no render", closeIdle);
  PrintFigures("closing the window while it renders", closeRendering);
  return 0;
}
