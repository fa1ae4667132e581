// Times one press of Convert in the window, for tools/bench-batch: the window
// opens (offscreen unless a platform is named), the input pattern, destination
// output kind and width are put into its controls, Convert is clicked, and the time
// from the click until the log pane shows the batch's last line and the window
// is drawn is printed on stdout: wall seconds, then the seconds of CPU time
// the process spent in that while (every thread, user and system).
//
// Usage: window_batch PATTERN DEST prg|data|asm 1|2|4|8
//
// The conversion is the first of convert.ini beside this program. Settings
// are kept in a temporary store, never the user's; a box that would open is
// printed on stderr instead and ends the run with status 1.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <memory>

#include "main/window/TFormMain.h"
#include "main/window/tests/DrivenWindow.h"

namespace {

// A pattern run ends with the "N file(s) processed." line.
bool BatchLogged(const QPlainTextEdit& pane) {
  return pane.document()->lastBlock().text().endsWith(QStringLiteral(" file(s) processed."));
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: window_batch PATTERN DEST prg|data|asm 1|2|4|8\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString pattern = QString::fromLocal8Bit(argv[1]);
  const QString destination = QString::fromLocal8Bit(argv[2]);
  const QString kind = QString::fromLatin1(argv[3]);
  const QString bits = QString::fromLatin1(argv[4]);

  QTemporaryDir settingsFolder;
  const QString settingsPath = settingsFolder.filePath("settings.conf");
  windowdriver::DrivenWindow window(settingsPath);
  brasslark::TFormMain& form = window.form;
  const std::shared_ptr<windowdriver::PrintingBoxes>& boxes = window.boxes;
  form.EditInputFiles->setText(pattern);
  form.EditDestFolder->setText(destination);
  QRadioButton* kindButton = kind == "data"  ? form.optSaveData
                             : kind == "asm" ? form.optSaveSource
                                             : form.optSaveExec;
  kindButton->click();
  QRadioButton* widthButton = bits == "1"   ? form.optBits1
                              : bits == "2" ? form.optBits2
                              : bits == "4" ? form.optBits4
                                            : form.optBits8;
  widthButton->click();
  QApplication::processEvents();
  if (boxes->shown || !form.cmdOpen->isEnabled() || !widthButton->isChecked()) return 1;

  // Keeps the event loop turning while a batch runs elsewhere and reports
  // only now and then.
  QTimer tick;
  tick.start(5);

  const double cpuAtPress = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  form.cmdOpen->click();
  while (!BatchLogged(*form.memoDump) && !boxes->shown) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  form.repaint();
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double cpuSeconds = CpuSeconds() - cpuAtPress;
  if (boxes->shown) return 1;
  std::printf("%.3f %.3f\n", seconds, cpuSeconds);
  return 0;
}
