// Files and folders dragged onto the window: files fill the input box (several
// of one folder as a pattern that converts just them), a folder fills the
// destination box.

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <vector>

#include "FormTestSupport.h"

using namespace windowtest;

namespace {

// Drags the paths onto the control and drops them there, as the platform
// does; returns whether the control took the drag.
bool DropPaths(QWidget* control, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  const QPoint centre = control->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &drop);
  return drop.isAccepted();
}

// Half a second of a chord in 16-bit stereo at 44.1 kHz, in the container
// format given (libsndfile's container and encoding).
bool WriteRecording(const QString& path, int format) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = format;
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  if (!file) return false;
  std::vector<short> frames;
  for (int frame = 0; frame < 22050; ++frame) {
    const double t = frame / 44100.0;
    for (int channel = 0; channel < 2; ++channel) {
      const double chord = std::sin(2 * std::numbers::pi * 220 * t) + std::sin(2 * std::numbers::pi * (330 + channel) * t);
      frames.push_back(static_cast<short>(std::lround(6000 * chord)));
    }
  }
  const bool written = sf_writef_short(file, frames.data(), 22050) == 22050;
  return sf_close(file) == 0 && written;
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class DragAndDropTest : public QObject {
  Q_OBJECT

 private slots:
  // A drop that cannot all become the input says so in one log line.
  void droppedFilesFillTheInputBox_data() {
    QTest::addColumn<QStringList>("folder");   // the files of the folder
    QTest::addColumn<QStringList>("dropped");  // the ones dropped
    QTest::addColumn<QString>("input");        // behind the folder's path
    QTest::addColumn<QStringList>("logged");   // by the drop
    const QString noPattern = ": the input is one file at a time, or a pattern when their names allow one, and no "
                              "pattern converts just these files.";
    QTest::newRow("one file") << QStringList{"a1.wav", "b.wav"} << QStringList{"b.wav"} << "b.wav" << QStringList();
    QTest::newRow("a whole folder") << QStringList{"a1.wav", "a2.wav", "b.wav"}
                                    << QStringList{"b.wav", "a1.wav", "a2.wav"} << "*.wav" << QStringList();
    QTest::newRow("common start and end") << QStringList{"a1.wav", "a2.wav", "b.wav"}
                                          << QStringList{"a1.wav", "a2.wav"} << "a*.wav" << QStringList();
    QTest::newRow("one differing place") << QStringList{"take1.wav", "take2.wav", "take10.wav"}
                                         << QStringList{"take1.wav", "take2.wav"} << "take?.wav" << QStringList();
    QTest::newRow("one file dropped twice") << QStringList{"a1.wav", "b.wav"} << QStringList{"b.wav", "b.wav"}
                                            << "b.wav" << QStringList();
    QTest::newRow("no pattern fits two: the first file")
        << QStringList{"a1.wav", "a2.wav", "b.wav"} << QStringList{"b.wav", "a1.wav"} << "b.wav"
        << QStringList{"Warning: took 1 of 2 dropped files as the input and left out 1" + noPattern};
    QTest::newRow("no pattern fits three: the first file")
        << QStringList{"a1.wav", "a2.wav", "b.wav", "c1.wav"} << QStringList{"a1.wav", "b.wav", "c1.wav"}
        << "a1.wav" << QStringList{"Warning: took 1 of 3 dropped files as the input and left out 2" + noPattern};
  }

  void droppedFilesFillTheInputBox() {
    QFETCH(QStringList, folder);
    QFETCH(QStringList, dropped);
    QFETCH(QString, input);
    QFETCH(QStringList, logged);
    FormWorld world;
    auto form = world.OpenWindow();
    QVERIFY(QDir(world.folder.path()).mkdir("samples"));
    const QString samples = world.Path("samples") + "/";
    for (const QString& name : folder) world.WriteFile(samples + name, "x");
    QStringList paths;
    for (const QString& name : dropped) paths << samples + name;

    // Onto the input box itself, and onto the window beside it.
    for (QWidget* target : {static_cast<QWidget*>(Find<QLineEdit>(*form, "EditInputFiles")),
                            static_cast<QWidget*>(form.get())}) {
      Find<QLineEdit>(*form, "EditInputFiles")->clear();
      const qsizetype logBefore = LogLines(*form).size();
      QVERIFY(DropPaths(target, paths));
      QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), samples + input);
      QCOMPARE(LogLines(*form).mid(logBefore), logged);
    }
  }

  void filesOfTwoFoldersGiveTheFirstFile() {
    FormWorld world;
    auto form = world.OpenWindow();
    QDir(world.folder.path()).mkpath("one");
    QDir(world.folder.path()).mkpath("two");
    world.WriteFile(world.Path("one/a.wav"), "x");
    world.WriteFile(world.Path("two/b.wav"), "x");

    QVERIFY(DropPaths(form.get(), {world.Path("one/a.wav"), world.Path("two/b.wav")}));

    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), world.Path("one/a.wav"));
    QCOMPARE(LogLines(*form).last(), QString("Warning: took 1 of 2 dropped files as the input and left out 1: the "
                                             "input is one file at a time, or a pattern for files of one folder."));
  }

  // A recording dropped onto the window converts in one press, prepared on
  // the way: a FLAC file gives the program its WAVE file of the same samples
  // gives, byte for byte.
  void aDroppedRecordingConvertsAsItsWaveFileDoes() {
    FormWorld world;
    auto form = world.OpenWindow();
    QVERIFY(QDir(world.folder.path()).mkdir("out"));
    QVERIFY(WriteRecording(world.Path("chord.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    QVERIFY(WriteRecording(world.Path("chord.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    Find<QLineEdit>(*form, "EditDestFolder")->setText(world.Path("out") + "/");

    for (const QString& name : {QString("chord.flac"), QString("chord.wav")}) {
      QVERIFY(DropPaths(form.get(), {world.Path(name)}));
      QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), world.Path(name));
      const qsizetype logBefore = LogLines(*form).size();
      PressConvertAndWait(*form);
      const QStringList logged = LogLines(*form).mid(logBefore);
      const QString format = name.endsWith(".flac") ? "FLAC" : "Wave";
      QVERIFY2(logged.contains("Prepared: " + format + ", 16-bit, 44,100 Hz, 2 channels, to 6,928 Hz mono, raised "
                                                       "8.9 dB, 0.00 % of samples clipped."),
               qPrintable(logged.join('\n')));
      QVERIFY2(logged.contains("Finished."), qPrintable(logged.join('\n')));
      QVERIFY(QFile::rename(world.Path("out/chord.prg"), world.Path("out/" + name + ".prg")));
    }
    const QByteArray program = ReadBytes(world.Path("out/chord.flac.prg"));
    // Half a second at 6,928 Hz and one bit a value, behind the player.
    QVERIFY(program.size() > 3464 / 8);
    QCOMPARE(program, ReadBytes(world.Path("out/chord.wav.prg")));
  }

  void aFolderDroppedOnTheDestinationBoxEndsWithTheSeparator() {
    FormWorld world;
    auto form = world.OpenWindow();
    QVERIFY(QDir(world.folder.path()).mkdir("out"));
    auto* destination = Find<QLineEdit>(*form, "EditDestFolder");

    QVERIFY(DropPaths(destination, {world.Path("out")}));

    QCOMPARE(destination->text(), world.Path("out") + "/");
    // A folder is no input; a file dropped on the destination box is one
    // dropped on the window, and fills the input box.
    QVERIFY(!DropPaths(Find<QLineEdit>(*form, "EditInputFiles"), {world.Path("out")}));
    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), QString());
    world.WriteFile(world.Path("a.wav"), "x");
    QVERIFY(DropPaths(destination, {world.Path("a.wav")}));
    QCOMPARE(destination->text(), world.Path("out") + "/");
    QCOMPARE(Find<QLineEdit>(*form, "EditInputFiles")->text(), world.Path("a.wav"));
  }
};

QTEST_MAIN(DragAndDropTest)
#include "DragAndDrop_test.moc"
