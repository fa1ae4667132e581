// The program entry: one window and its event loop.
//
// One option exists for the documentation tools and is not offered to users:
// "--screenshot PATH" opens the window, presses Convert once when it is
// enabled and waits for it to finish, saves a picture of the window as PATH
// and ends.

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "main/core/InterruptCleanup.h"
#include "main/window/TFormMain.h"

namespace {

// The window is drawn in Tahoma. Where the system has no font of that name,
// Wine's metric-compatible copy (Debian package fonts-wine) is used when it is
// there, so that captions fit their designed widths; otherwise Qt falls back
// to the platform's sans-serif font.
void ProvideTahoma() {
  if (QFontDatabase::families().contains("Tahoma")) return;
  for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (QFile::exists(path)) QFontDatabase::addApplicationFont(path);
  }
}

QString ScreenshotPath(const QStringList& arguments) {
  const qsizetype at = arguments.indexOf("--screenshot");
  if (at < 0 || at + 1 >= arguments.size()) return {};
  return arguments.at(at + 1);
}

}  // namespace

int main(int argc, char** argv) {
  // A signal that ends the window in the middle of a conversion leaves no
  // temporary file and no half-appended common file. First of all, before
  // Qt starts a thread of its own.
  const brasslark::InterruptCleanup interruptCleanup;
  QApplication application(argc, argv);
  const QString screenshotPath = ScreenshotPath(application.arguments());
  ProvideTahoma();

  brasslark::TFormMain form;
  form.show();
  if (screenshotPath.isEmpty()) return application.exec();

  int result = 0;
  auto grab = [&] {
    if (!form.grab().save(screenshotPath)) {
      std::fprintf(stderr, "Could not save the picture of the window as %s\n", qPrintable(screenshotPath));
      result = 1;
    }
    application.quit();
  };
  // The picture is taken once the batch has ended and its log is shown.
  QObject::connect(&form, &brasslark::TFormMain::BatchRunningChanged, &form, [&](bool running) {
    if (!running) grab();
  });
  QTimer::singleShot(0, &form, [&] {
    if (form.cmdOpen->isEnabled()) {
      form.cmdOpen->click();
    } else {
      grab();
    }
  });
  application.exec();
  return result;
}
