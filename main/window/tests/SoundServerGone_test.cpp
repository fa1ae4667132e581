// A sound server that goes away after the program found it: the next sound
// cannot start, and the output says so (Ended with an error) rather than
// failing on the way or waiting for ever, and its end does not wait for a
// thread the sound system holds. The scenario starts a PulseAudio server of
// its own, plays through it once, stops it by its process id, and plays
// again. It runs in a child process, so that a crash or an abort on the way
// (in the sound system's libraries too) fails the test with its messages, and
// so does its end.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "main/sound/DeviceSoundOutput.h"
#include "support/SoundRecording.h"

using namespace brasslark;

namespace {

// A tenth of a second of a quiet tone, at the rate the program plays.
Sound ShortTone() {
  auto samples = std::make_shared<std::vector<int16_t>>(4410);
  for (std::size_t n = 0; n < samples->size(); ++n) (*samples)[n] = static_cast<int16_t>((n % 100) * 20 - 1000);
  return {samples, 44100};
}

}  // namespace

// The environment variable that makes the test program run the scenario.
constexpr const char* ScenarioVariable = "BRASSLARK_SOUND_SERVER_GOES";

class ServerGoesScenario : public QObject {
  Q_OBJECT

 public:
  explicit ServerGoesScenario(QTemporaryDir& folder) : folder_(folder) {}

  // Starts the server; false when there is none to start.
  bool StartServer() {
    const QString program = QStandardPaths::findExecutable("pulseaudio");
    if (program.isEmpty() || !folder_.isValid()) return false;
    QDir(folder_.path()).mkpath("runtime");
    QDir(folder_.path()).mkpath("state");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", folder_.path());
    environment.insert("PULSE_RUNTIME_PATH", folder_.filePath("runtime"));
    environment.insert("PULSE_STATE_PATH", folder_.filePath("state"));
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(program, {"--daemonize=no", "--use-pid-file=no", "-n", "--exit-idle-time=-1",
                            "--disallow-exit", "--log-target=file:" + folder_.filePath("server.log"),
                            "-L", "module-native-protocol-unix socket=" + Socket() + " auth-anonymous=1",
                            "-L", "module-null-sink sink_name=gone rate=44100 channels=1 format=s16le"});
    if (!server_.waitForStarted(5000)) return false;
    for (int tries = 0; tries < 100 && !QFile::exists(Socket()); ++tries) QTest::qWait(50);
    return QFile::exists(Socket());
  }

  QString Socket() const { return folder_.filePath("native"); }

 private slots:
  void aSoundAfterTheServerWentAwayEndsWithAnError() {
    if (server_.state() != QProcess::Running) QSKIP("no PulseAudio server could be started here");
    auto owned = std::make_unique<DeviceSoundOutput>();
    DeviceSoundOutput& output = *owned;
    QVERIFY(output.HasDevice());
    QSignalSpy ended(&output, &SoundOutput::Ended);

    const int first = output.Play(ShortTone());
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.takeFirst().at(0).toInt(), first);

    server_.kill();
    QVERIFY(server_.waitForFinished(5000));
    // At once, or once the output has waited long enough for an answer.
    const int second = output.Play(ShortTone());
    QVERIFY(ended.wait(15000));
    const QList<QVariant> report = ended.takeFirst();
    QCOMPARE(report.at(0).toInt(), second);
    QVERIFY2(!report.at(1).toString().isEmpty(), "the sound played through a server that is gone");
    // A later sound ends with an error too, and the output's end returns.
    const int third = output.Play(ShortTone());
    QVERIFY(ended.wait(15000));
    QCOMPARE(ended.takeFirst().at(0).toInt(), third);
    owned.reset();
  }

  void cleanupTestCase() {
    if (server_.state() == QProcess::Running) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }

 private:
  QTemporaryDir& folder_;
  QProcess server_;
};

class SoundServerGoneTest : public QObject {
  Q_OBJECT

 private slots:
  void aSoundAfterTheServerWentAwayEndsWithAnError() {
    QProcess scenario;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ScenarioVariable, "1");
    scenario.setProcessEnvironment(environment);
    scenario.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(scenario.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(scenario.readAllStandardOutput() + scenario.readAllStandardError());
    if (output.contains("SKIP   :")) {
      // Under tools/test, which installs the server, that is a failure.
      if (testsupport::SoundServerRequired()) QFAIL(qPrintable(output));
      QSKIP("no PulseAudio server could be started here");
    }
    QVERIFY2(scenario.exitStatus() == QProcess::NormalExit && scenario.exitCode() == 0, qPrintable(output));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(ScenarioVariable)) {
    QTemporaryDir folder;
    // Named before anything asks for the sound outputs; the server is
    // started once the application exists.
    qputenv("PULSE_SERVER", ("unix:" + folder.filePath("native")).toLocal8Bit());
    QApplication application(argc, argv);
    ServerGoesScenario scenario(folder);
    scenario.StartServer();
    return QTest::qExec(&scenario, argc, argv);
  }
  QApplication application(argc, argv);
  SoundServerGoneTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SoundServerGone_test.moc"
