// A Convert press over a pattern runs beside the window: the window keeps
// responding, shows the lines and the progress as files finish, and its Stop
// button ends the batch after the current file.

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "FormTestSupport.h"
#include "main/converter/ConvertCommand.h"

using namespace windowtest;

namespace {

constexpr int SampleBytes = 65536;

// count raw inputs of SampleBytes bytes each, a rising ramp, named
// in0000.raw, in0001.raw, ... in folder "in" of the world; returns the
// pattern that names them all. They are hard links to one file, so that the
// system reads the samples from memory.
QString WriteInputs(FormWorld& world, int count) {
  QDir(world.folder.path()).mkdir("in");
  QByteArray samples;
  for (int k = 0; k < SampleBytes; ++k) samples.append(char(k * 256 / SampleBytes));
  const QString first = world.Path("in/in0000.raw");
  world.WriteFile(first, samples);
  for (int k = 1; k < count; ++k) {
    const QString link = world.Path(QString("in/in%1.raw").arg(k, 4, 10, QChar('0')));
    std::error_code error;
    std::filesystem::create_hard_link(first.toStdU16String(), link.toStdU16String(), error);
    if (error) qFatal("could not link %s: %s", qPrintable(link), error.message().c_str());
  }
  return world.Path("in/*.raw");
}

// "Two levels" at 1 bit: the first half of the ramp gives value 0, the rest 1.
QByteArray PackedRamp() { return QByteArray(SampleBytes / 16, '\x00') + QByteArray(SampleBytes / 16, '\xFF'); }

QString MakeOutputFolder(FormWorld& world, const QString& name) {
  QDir(world.folder.path()).mkdir(name);
  return world.Path(name) + "/";
}

// Every file of the folder, hidden ones (such as a temporary output) included.
QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QByteArray Contents(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
  return file.readAll();
}

void FillPaths(brasslark::TFormMain& form, const QString& input, const QString& destination) {
  QTest::keyClicks(Find<QLineEdit>(form, "EditInputFiles"), input);
  QTest::keyClicks(Find<QLineEdit>(form, "EditDestFolder"), destination);
}

}  // namespace

class BatchTest : public QObject {
  Q_OBJECT

 private slots:
  // The press returns at once; timers keep firing while 2,000 files convert,
  // and lines reach the pane before the batch has ended.
  void theWindowRespondsDuringABatch() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QString pattern = WriteInputs(world, 2000);
    FillPaths(*form, pattern, MakeOutputFolder(world, "out"));
    // Source text takes the longest per file, so that the batch outlasts
    // several of the window's report intervals even on a fast machine.
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveSource"), Qt::LeftButton);
    bool linesDuringBatch = false;
    // Every change of the pane is seen, not only those a poll happens to
    // catch: the pane starts with one line, more are those of finished files.
    auto* pane = Find<QPlainTextEdit>(*form, "memoDump");
    QObject::connect(pane, &QPlainTextEdit::blockCountChanged, [&](int lines) {
      if (form->BatchRunning() && lines > 1) linesDuringBatch = true;
    });
    TimerGaps gaps;

    QElapsedTimer batchTime;
    batchTime.start();
    gaps.Start();
    QTest::mouseClick(Find<QPushButton>(*form, "cmdOpen"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->BatchRunning(), 300000);
    const qint64 largestGap = gaps.Stop();
    qInfo("2000 files in %lld ms; the event loop waited at most %lld ms", batchTime.elapsed(), largestGap);

    QVERIFY2(largestGap < LongestEventLoopGapMs, qPrintable(QString("the event loop stood still for %1 ms").arg(largestGap)));
    QVERIFY(linesDuringBatch);
    QCOMPARE(LogLines(*form).last(), QString("2000 file(s) processed."));
    QCOMPARE(world.boxes->errors, QStringList());
    // The pane shows its last line.
    QScrollBar* scroll = Find<QPlainTextEdit>(*form, "memoDump")->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
  }

  // While a batch runs, Convert is its Stop button, the progress shows files
  // done of the total, and the controls that make up the batch are out of
  // use. Stop ends it after the current file: every output there is complete
  // and belongs to one of the files the log counts as done.
  void stopEndsTheBatchAfterTheCurrentFile() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QString pattern = WriteInputs(world, 2000);
    const QString out = MakeOutputFolder(world, "out");
    FillPaths(*form, pattern, out);
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    auto* convert = Find<QPushButton>(*form, "cmdOpen");
    auto* progress = Find<QProgressBar>(*form, "ProgressFiles");

    QTest::mouseClick(convert, Qt::LeftButton);
    QCOMPARE(convert->text(), QString("&Stop"));
    QVERIFY(convert->isEnabled());
    QVERIFY(progress->isVisible());
    for (const char* name : {"EditInputFiles", "EditDestFolder", "cmdBrowse", "cboConversion", "optBits1",
                             "optSaveExec", "chk1File", "optKeep", "EditReplaySpeed", "EditFlashColor"}) {
      QVERIFY2(!Find<QWidget>(*form, name)->isEnabled(), name);
    }
    // Stop once the first file is written.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(out + "in0000.raw") && waited.elapsed() < 60000) QTest::qWait(1);
    QTest::mouseClick(convert, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->BatchRunning(), 60000);

    const QString last = LogLines(*form).last();
    const QRegularExpression stopped("^Warning: stopped by the user after (\\d+) of 2000 file\\(s\\)\\.$");
    const QRegularExpressionMatch match = stopped.match(last);
    QVERIFY2(match.hasMatch(), qPrintable(last));
    const int done = match.captured(1).toInt();
    QVERIFY(done >= 1 && done < 2000);
    QCOMPARE(progress->maximum(), 2000);
    QCOMPARE(progress->value(), done);
    QCOMPARE(LogLines(*form).count("Finished."), done);
    QStringList expected;
    for (int k = 0; k < done; ++k) expected << QString("in%1.raw").arg(k, 4, 10, QChar('0'));
    QCOMPARE(FilesIn(out), expected);
    for (const QString& name : expected) QCOMPARE(Contents(out + name), PackedRamp());
    // The window is ready for the next press.
    QCOMPARE(convert->text(), QString("&Convert!"));
    QVERIFY(convert->isEnabled());
    QVERIFY(Find<QWidget>(*form, "EditInputFiles")->isEnabled());
    QVERIFY(!progress->isVisible());
  }

  // Closing the window during a batch ends it after the current file, and
  // the settings are saved as at any close.
  void closingTheWindowEndsTheBatch() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QString pattern = WriteInputs(world, 2000);
    const QString out = MakeOutputFolder(world, "out");
    FillPaths(*form, pattern, out);
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(*form, "cmdOpen"), Qt::LeftButton);
    QVERIFY(form->BatchRunning());

    form.reset();

    const QStringList written = FilesIn(out);
    QVERIFY(written.size() < 2000);
    for (const QString& name : written) QCOMPARE(Contents(out + name), PackedRamp());
    QCOMPARE(world.OpenSettings()->value("InputFiles").toString(), pattern);
    QCOMPARE(world.boxes->errors, QStringList());
  }

  // The log and the files of a whole batch are those of the converter run
  // directly with the same options.
  void aBatchLogsAndWritesWhatTheConverterDoes() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QString pattern = WriteInputs(world, 40);
    const QString out = MakeOutputFolder(world, "out");
    FillPaths(*form, pattern, out);
    brasslark::ConvertOptions options;
    const std::string inputText = QFile::encodeName(pattern).toStdString();
    options.DestText = QFile::encodeName(out).toStdString();
    options.Kind = brasslark::OutputKind::Program;
    options.BitsPerSample = brasslark::StorageWidth::Bits1;
    brasslark::CollectingLogSink direct;
    brasslark::RunConvertCommand(inputText, options, form->Conversions(), direct);
    QStringList expectedLines;
    for (const std::string& line : direct.lines) expectedLines << QString::fromStdString(line);
    std::map<QString, QByteArray> expectedFiles;
    for (const QString& name : FilesIn(out)) {
      expectedFiles[name] = Contents(out + name);
      QVERIFY(QFile::remove(out + name));
    }

    PressConvertAndWait(*form);

    QCOMPARE(LogLines(*form).mid(1), expectedLines);
    QCOMPARE(FilesIn(out).size(), qsizetype(expectedFiles.size()));
    for (const auto& [name, bytes] : expectedFiles) QCOMPARE(Contents(out + name), bytes);
  }

  // An error shows the standard error box and ends the batch at that file.
  void anErrorEndsTheBatch() {
    FormWorld world;
    auto form = world.OpenWindow();
    const QString pattern = WriteInputs(world, 5);
    const QString out = MakeOutputFolder(world, "out");
    // A folder where the third file's output should go cannot be replaced.
    QVERIFY(QDir(out).mkdir("in0002.raw"));
    FillPaths(*form, pattern, out);
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    QStringList logAtError;
    world.boxes->onError = [&](QWidget& window) { logAtError = LogLines(window); };

    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors.size(), 1);
    QVERIFY2(world.boxes->errors.first().contains("in0002.raw"), qPrintable(world.boxes->errors.first()));
    // After the box, the log says how far the batch got, and nothing else.
    QCOMPARE(LogLines(*form), logAtError + QStringList{"Stopped by an error after 2 of 5 file(s)."});
    QCOMPARE(LogLines(*form).count("Finished."), 2);
    QVERIFY(!LogLines(*form).join('\n').contains("processed"));
    QCOMPARE(Find<QPushButton>(*form, "cmdOpen")->text(), QString("&Convert!"));
  }
};

QTEST_MAIN(BatchTest)
#include "Batch_test.moc"
