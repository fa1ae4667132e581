// The program entry: one window and its event loop.
//
// "--help" and "--version" answer without opening the window (and without a
// display); files named on the command line fill the input box. One option
// exists for the documentation tools and is not offered to users:
// "--screenshot PATH" opens the window, presses Convert once when it is
// enabled and waits for it to finish, saves a picture of the window as PATH
// and ends; with "--screenshot-playing" it then presses Play and takes the
// picture a third of the way into the sound (without a sound output, it
// shows the picture of what the TED plays instead of the log).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QFontDatabase>
#include <QIcon>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "main/core/InterruptCleanup.h"
#include "main/platform/Process.h"
#include "main/window/ImageControl.h"
#include "main/window/TFormMain.h"
#include "main/window/WindowCommandLine.h"
#include "main/window/WindowTexts.h"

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

// Files named on the command line as full paths, for the window to take as it
// takes a drop of the same files. The names are the core's UTF-8 (on POSIX
// the file system's bytes, which need not be UTF-8), so they pass through
// std::filesystem as UTF-8, never in the system's 8-bit code page.
std::vector<std::string> FullPaths(const std::vector<std::string>& files) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const std::string& file : files) {
    const std::u8string full = std::filesystem::absolute(std::u8string(file.begin(), file.end()), error).u8string();
    paths.emplace_back(full.begin(), full.end());
  }
  return paths;
}

}  // namespace

int main(int argc, char** argv) {
  // A signal that ends the window in the middle of a conversion leaves no
  // temporary file and no half-appended common file. First of all, before
  // Qt starts a thread of its own.
  const brasslark::InterruptCleanup interruptCleanup;
  // --help and --version print the same bytes as on Linux (LF line ends).
  brasslark::platform::WriteStandardStreamsAsGiven();
  // The arguments as the system keeps them: the bytes as they came on POSIX
  // (file names need not be UTF-8), UTF-16 turned into UTF-8 on Windows.
  const std::vector<std::string> arguments = brasslark::platform::CommandLineArguments(argc, argv);
  const brasslark::WindowCommandLine answered = brasslark::ParseWindowCommandLine(arguments, std::cout, std::cerr);
  if (answered.ExitCode) return *answered.ExitCode;

  // Qt takes its own options out of argv; what is left is the program's.
  const std::vector<char*> before(argv + 1, argv + argc);
  QApplication application(argc, argv);
  const brasslark::WindowCommandLine commandLine = brasslark::ParseWindowCommandLine(
      brasslark::ArgumentsLeftByQt(arguments, before, argc, argv), std::cout, std::cerr);
  const QString screenshotPath = brasslark::FromBytes(commandLine.ScreenshotPath);
  // The installed menu entry and icon, for the desktop to match the window with.
  QGuiApplication::setDesktopFileName(QStringLiteral("brasslark"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("brasslark")));
  ProvideTahoma();

  brasslark::TFormMain form;
  if (!commandLine.Files.empty()) form.TakeInputFiles(FullPaths(commandLine.Files));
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
    if (!running && !commandLine.ScreenshotPlaying) grab();
  });
  // Or once the picture of what the TED plays is drawn: while the sound
  // plays, a second into it, or by itself when nothing can play.
  QObject::connect(&form, &brasslark::TFormMain::SoundPictureDrawn, &form, [&] {
    if (!commandLine.ScreenshotPlaying) return;
    if (form.Playing()) {
      // A third of the way in, or after ten seconds whatever the output does.
      auto* waiting = new QTimer(&form);
      QElapsedTimer clock;
      clock.start();
      QObject::connect(waiting, &QTimer::timeout, &form, [&, waiting, clock] {
        if (form.Image1->PositionLine() < form.Image1->width() / 3 && clock.elapsed() < 10000) return;
        waiting->stop();
        grab();
      });
      waiting->start(20);
      return;
    }
    if (form.cmdPlay->isEnabled()) {
      form.cmdPlay->click();
      return;
    }
    // A double-click on the log pane shows the picture.
    const QPointF inside(10, 10);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, inside, form.memoDump->viewport()->mapToGlobal(inside),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.memoDump->viewport(), &doubleClick);
    grab();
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
