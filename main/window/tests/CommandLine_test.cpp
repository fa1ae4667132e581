// The window's command line: --help and --version answer without a window or
// a display (the manual page is made from them at build time), Qt's own
// options pass, and named files are taken for the input box.

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>
#include <sstream>
#include <string>
#include <vector>

#include "main/conversions/ConversionsFile.h"
#include "main/window/WindowCommandLine.h"
#include "support/ProjectVersion.h"

// Lets QTest columns and QFETCH carry lists of byte strings; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// One parse together with what it printed, so that a test can check the status and both streams.
struct Parsed {
  brasslark::WindowCommandLine commandLine;
  std::string out;
  std::string err;
};

// Runs the parser in this process. The texts start empty and are copied from the streams
// afterwards, since the streams are filled only by the call in the initializer.
Parsed Parse(const std::vector<std::string>& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  Parsed parsed{brasslark::ParseWindowCommandLine(arguments, out, err), {}, {}};
  parsed.out = out.str();
  parsed.err = err.str();
  return parsed;
}

// The built window program, run with the display variables removed.
struct Run {
  // Stays -1 when the program did not end normally, so a comparison with 0 fails.
  int code = -1;
  QString out;
  QString err;
};

// Waits up to 30 seconds for the program to end. On a timeout, or if it could not start, the
// untouched Run is returned, and destroying the QProcess kills a child that is still running.
Run RunWithoutDisplay(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes too: a value such as offscreen inherited from the test environment would
  // let a window program start without a display and hide the failure looked for.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(BRASSLARK_WINDOW_PATH), arguments);
  Run run;
  if (!process.waitForFinished(30000)) return run;
  // The exit code means something only after a normal exit, so a crash is reported as -1.
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

}  // namespace

// Most cases call the parser directly; only helpAndVersionNeedNoDisplay starts the built program,
// because the order of start-up steps shows only there.
class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void answersEndTheProgram_data() {
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");  // a text the answer holds
    const QString version = QString::fromStdString("brasslark " + testsupport::ProjectVersion() + "\n");
    QTest::newRow("help") << std::vector<std::string>{"--help"} << 0 << QString("Usage: brasslark");
    QTest::newRow("short help") << std::vector<std::string>{"-h"} << 0 << QString("Usage: brasslark");
    QTest::newRow("version") << std::vector<std::string>{"--version"} << 0 << version;
    // The parser has to get past four arguments that are Qt's before it meets --version, as
    // happens in the call made before Qt has removed them.
    QTest::newRow("version behind Qt's options")
        << std::vector<std::string>{"-platform", "offscreen", "-style", "fusion", "--version"} << 0 << version;
    // The option needs a value, so the parser raises a usage error, which becomes status 2.
    QTest::newRow("screenshot without its path") << std::vector<std::string>{"--screenshot"} << 2 << QString();
  }

  void answersEndTheProgram() {
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    const Parsed parsed = Parse(arguments);
    QCOMPARE(parsed.commandLine.ExitCode, std::optional<int>(code));
    QVERIFY2(QString::fromStdString(parsed.out).contains(out), parsed.out.c_str());
    // The error stream is empty exactly when the status is 0: help and version must not write to
    // it, and a usage error must.
    QCOMPARE(parsed.err.empty(), code == 0);
  }

  void theWindowOpens_data() {
    QTest::addColumn<std::vector<std::string>>("arguments");
    QTest::addColumn<std::vector<std::string>>("files");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("no arguments") << std::vector<std::string>{} << std::vector<std::string>{} << QString();
    // Both words begin with a dash, so they are set aside as unknown options and must not turn up
    // among the files.
    QTest::newRow("options Qt knows and this program not")
        << std::vector<std::string>{"-reverse", "--nograb"} << std::vector<std::string>{} << QString();
    QTest::newRow("files") << std::vector<std::string>{"kick.wav", "snare.wav"}
                           << std::vector<std::string>{"kick.wav", "snare.wav"} << QString();
    // A lone E9 byte is not valid UTF-8. The columns hold std::string rather than QString so that
    // the bytes are compared without any conversion.
    QTest::newRow("file name that is no UTF-8") << std::vector<std::string>{"caf\xE9.wav"}
                                                << std::vector<std::string>{"caf\xE9.wav"} << QString();
    // The option takes just one value: window.png becomes the path, and kick.wav is left as a
    // file.
    QTest::newRow("picture for the documentation")
        << std::vector<std::string>{"--screenshot", "window.png", "kick.wav"} << std::vector<std::string>{"kick.wav"}
        << QString("window.png");
  }

  void theWindowOpens() {
    QFETCH(std::vector<std::string>, arguments);
    QFETCH(std::vector<std::string>, files);
    QFETCH(QString, screenshot);
    const Parsed parsed = Parse(arguments);
    // No status means that the program goes on to open its window; the empty streams checked below
    // show that nothing was answered either.
    QCOMPARE(parsed.commandLine.ExitCode, std::nullopt);
    QCOMPARE(parsed.commandLine.Files, files);
    QCOMPARE(QString::fromStdString(parsed.commandLine.ScreenshotPath), screenshot);
    QCOMPARE(parsed.out, std::string());
    QCOMPARE(parsed.err, std::string());
  }

  // The help says which definitions file this program reads.
  void helpNamesTheDefinitionsFile() {
    // The expected path comes from the same function the footer uses, in the same process, so the
    // test holds wherever it is built.
    const Parsed parsed = Parse({"--help"});
    QVERIFY2(parsed.out.find(brasslark::DefaultConversionsPath()) != std::string::npos, parsed.out.c_str());
    QVERIFY2(parsed.out.find("FILE") != std::string::npos, parsed.out.c_str());
  }

  void helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::newRow("help") << QStringList{"--help"} << QString("Usage: brasslark");
    QTest::newRow("version") << QStringList{"--version"}
                             << QString::fromStdString("brasslark " + testsupport::ProjectVersion() + "\n");
  }

  void helpAndVersionNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    const Run run = RunWithoutDisplay(arguments);
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    // Nothing may appear on the error stream, where Qt would complain if the program tried to
    // reach a display before answering.
    QCOMPARE(run.err, QString());
  }
};

// Runs the tests under a QCoreApplication, so that this test program needs no display itself.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLine_test.moc"
