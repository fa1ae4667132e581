// The window pressing Convert once, for the interrupt test
// (main/cli/tests/interrupt_test.cpp), which stops it with a signal at a
// random moment. It starts as the window program does, the interrupt cleanup
// first of all, opens the real window (offscreen unless a platform is named),
// puts the input pattern, destination and output kind into its controls and
// clicks Convert: the batch then runs on the window's worker thread, beside
// Qt's threads and the window taking its log lines.
//
// Usage: batch_interrupt_driver PATTERN DEST prg|asm files|one SETTINGS
//
// The conversion is the first of convert.ini beside this program, at 8 bits
// per value. Settings are kept in the file SETTINGS, never the user's store.
// Ends with status 0 once the batch has ended, 1 when a box would have opened
// (its text goes to stderr), 2 on a wrong command line.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "main/core/InterruptCleanup.h"
#include "main/window/TFormMain.h"
#include "main/window/tests/DrivenWindow.h"

int main(int argc, char** argv) {
  const brasslark::InterruptCleanup interruptCleanup;
  if (argc != 6) {
    std::fprintf(stderr, "usage: batch_interrupt_driver PATTERN DEST prg|asm files|one SETTINGS\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  windowdriver::DrivenWindow window(QString::fromLocal8Bit(argv[5]));
  brasslark::TFormMain& form = window.form;
  form.EditInputFiles->setText(QString::fromLocal8Bit(argv[1]));
  form.EditDestFolder->setText(QString::fromLocal8Bit(argv[2]));
  (std::strcmp(argv[3], "asm") == 0 ? form.optSaveSource : form.optSaveExec)->click();
  form.chk1File->setChecked(std::strcmp(argv[4], "one") == 0);
  form.optBits8->click();
  if (window.boxes->shown || !form.cmdOpen->isEnabled() || !form.optBits8->isChecked()) return 1;

  QObject::connect(&form, &brasslark::TFormMain::BatchRunningChanged, &application, [](bool running) {
    if (!running) QApplication::quit();
  });
  QTimer::singleShot(0, &form, [&form] { form.cmdOpen->click(); });
  application.exec();
  return window.boxes->shown ? 1 : 0;
}
