// A press of Convert in the window: the options of the controls reach the
// converter, and its report lands in the log pane.

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QtEndian>

#include "FormTestSupport.h"
#include "main/window/WindowTexts.h"

using namespace windowtest;

namespace {

void AppendLe16(QByteArray& bytes, quint16 value) {
  for (int shift = 0; shift < 16; shift += 8) bytes.append(char((value >> shift) & 0xFF));
}

void AppendLe32(QByteArray& bytes, quint32 value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.append(char((value >> shift) & 0xFF));
}

// A mono 8-bit PCM WAVE file at 8000 Hz: the canonical 44-byte header, then
// the samples.
QByteArray WaveFile(const QByteArray& samples) {
  QByteArray file;
  file.append("RIFF");                                   // 0: chunk identifier
  AppendLe32(file, quint32(36 + samples.size()));        // 4: size of what follows
  file.append("WAVE");                                   // 8: form type
  file.append("fmt ");                                   // 12: format chunk
  AppendLe32(file, 16);                                  // 16: format chunk size
  AppendLe16(file, 1);                                   // 20: PCM
  AppendLe16(file, 1);                                   // 22: one channel
  AppendLe32(file, 8000);                                // 24: sample rate
  AppendLe32(file, 8000);                                // 28: bytes per second
  AppendLe16(file, 1);                                   // 32: block align
  AppendLe16(file, 8);                                   // 34: bits per sample
  file.append("data");                                   // 36: data chunk
  AppendLe32(file, quint32(samples.size()));             // 40: data length
  return file + samples;                                 // 44: the samples
}

// The line a press of Convert for packed data begins with: 121,344 samples
// kept, at speed $80 (886,723.5 / 128 Hz, rounded to 6,928).
const QString DataRoomLine = "Room: packed data holds 121,344 samples, 17.52 seconds at speed $80 (6,928 Hz).";

// 0, 1, ... 255: every sample byte once.
QByteArray Ramp() {
  QByteArray samples;
  for (int value = 0; value < 256; ++value) samples.append(char(value));
  return samples;
}

// The shown window over the two definitions, its input box naming tone.wav
// (a WAVE file of the samples) and its destination box the empty folder out/.
std::unique_ptr<brasslark::TFormMain> OpenWindowForTone(FormWorld& world, const QByteArray& samples) {
  world.WriteIni(TwoDefinitions());
  world.WriteFile(world.Path("tone.wav"), WaveFile(samples));
  if (!QDir(world.folder.path()).mkdir("out")) qFatal("the folder out/ could not be made");
  auto form = world.MakeForm();
  ShowAndWait(*form);
  QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), world.Path("tone.wav"));
  QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), world.Path("out") + "/");
  return form;
}

}  // namespace

class ConvertPressTest : public QObject {
  Q_OBJECT

 private slots:
  void convertWritesTheDataAndReportsIt_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QByteArray>("packed");
    QTest::addColumn<QString>("endMarkerLine");
    // "Two levels": bytes 0..127 give value 0, 128..255 value 1.
    QTest::newRow("narrowest width, 8 values a byte")
        << "optBits1" << QByteArray(16, '\x00') + QByteArray(16, '\xFF') << "EOF byte: 254";
    QTest::newRow("chosen 8 bits, 1 value a byte")
        << "optBits8" << QByteArray(128, '\x00') + QByteArray(128, '\x01') << "EOF byte: 255";
  }

  void convertWritesTheDataAndReportsIt() {
    QFETCH(QString, width);
    QFETCH(QByteArray, packed);
    QFETCH(QString, endMarkerLine);
    FormWorld world;
    auto form = OpenWindowForTone(world, Ramp());
    const QString input = world.Path("tone.wav");
    const QString destination = world.Path("out") + "/";
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    QTest::mouseClick(Find<QRadioButton>(*form, qPrintable(width)), Qt::LeftButton);
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList());
    QFile output(destination + "tone.wav");
    QVERIFY(output.open(QIODevice::ReadOnly));
    QCOMPARE(output.readAll(), packed);
    QCOMPARE(LogLines(*form), (QStringList{"Using conversion #1: 2 values",
                                           DataRoomLine,
                                           "Opened file " + input,
                                           "File size  : 300",
                                           "File format: Wave (8,000 Hz)",
                                           "Opened " + destination + "tone.wav (new file).",
                                           endMarkerLine,
                                           "Finished.",
                                           ""}));
  }

  // Beside the source text, the list says which assembler it is written
  // for: the first item (db) the text as it always was, every other the
  // text its assembler reads.
  void sourceTextIsWrittenForTheChosenAssembler_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("dataLine");  // the start of the first line of values
    const QString heading =
        "; tone.wav converted with \"Two levels\" at 1 bit per value, 256 samples, speed $80 (6,928 Hz)";
    QTest::newRow("db") << 0 << "\r" << "\tDB $00,";
    QTest::newRow("64tass") << 2 << heading << "\t.byte $00,";
    QTest::newRow("xa") << 5 << heading << "\t.byt $00,";
  }

  void sourceTextIsWrittenForTheChosenAssembler() {
    QFETCH(int, item);
    QFETCH(QString, firstLine);
    QFETCH(QString, dataLine);
    FormWorld world;
    auto form = OpenWindowForTone(world, Ramp());
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveSource"), Qt::LeftButton);
    auto* syntax = Find<QComboBox>(*form, "cboAsmSyntax");
    syntax->setFocus();
    for (int step = 0; step < item; ++step) QTest::keyClick(syntax, Qt::Key_Down);
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList());
    QFile output(world.Path("out") + "/tone.asm");
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(output.readAll()).split('\n');
    QCOMPARE(lines.value(0), firstLine);
    const qsizetype labels = lines.indexOf("sample_start");
    QVERIFY2(lines.value(item == 0 ? 1 : labels + 1).startsWith(dataLine), qPrintable(lines.join('\n')));
    QCOMPARE(labels < 0, item == 0);
  }

  // A program for the C16 keeps what fits in its 16 KB, the 12,289 bytes
  // from $0FFF to $3FFF. At 1 bit: less the 300-byte image of "Two levels"
  // and the end marker, 11,988 bytes of 8 samples each. With the delta
  // player ticked: four codes to a byte behind the delta player and its
  // tables (four states for each of "Two levels"' two levels), 11,776
  // bytes, 47,104 samples.
  void aProgramForTheC16EndsBelowItsMemory_data() {
    QTest::addColumn<bool>("delta");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("cut");
    QTest::newRow("1 bit") << false
                           << "Room: a C16 program at 1 bit holds 95,904 samples, 13.84 seconds at speed $80 (6,928 Hz)."
                           << "Warning: a C16 program at 1 bit holds 13.84 of the sample's 14.43 seconds (95,904 of "
                              "100,000 samples) at speed $80 (6,928 Hz); the rest is cut. More fits at a slower speed "
                              "or on the Plus/4.";
    QTest::newRow("delta player")
        << true
        << "Room: a C16 program with the delta player holds 47,104 samples, 6.80 seconds at speed $80 (6,928 Hz)."
        << "Warning: a C16 program with the delta player holds 6.80 of the sample's 14.43 seconds (47,104 of "
           "100,000 samples) at speed $80 (6,928 Hz); the rest is cut. More fits at a slower speed or on the Plus/4.";
  }

  void aProgramForTheC16EndsBelowItsMemory() {
    QFETCH(bool, delta);
    QFETCH(QString, room);
    QFETCH(QString, cut);
    FormWorld world;
    auto form = OpenWindowForTone(world, Ramp().repeated(400).left(100000));
    const QString destination = world.Path("out") + "/";
    auto* machine = Find<QComboBox>(*form, "cboMachine");
    machine->setFocus();
    QTest::keyClick(machine, Qt::Key_Down);
    if (delta) QTest::mouseClick(Find<QCheckBox>(*form, "chkDelta"), Qt::LeftButton);
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList());
    QCOMPARE(QFileInfo(destination + "tone.prg").size(), qint64{0x4000 - 0x0FFF});
    const QStringList lines = LogLines(*form);
    QCOMPARE(lines.value(1), room);
    QVERIFY2(lines.contains(cut), qPrintable(lines.join('\n')));
  }

  // The window reports every input as the command line does: "{d}" stands
  // for the test's folder, "{n}" for it in the system's own separators.
  void everyInputIsAccountedFor_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("missing input") << "{d}/absent.wav" << "{d}/out/"
                                   << QStringList{"Warning: {d}/absent.wav does not exist."};
    QTest::newRow("folder as input")
        << "{d}/out" << "{d}/out/"
        << QStringList{"Warning: {d}/out is a folder, not a file; name {d}/out/* to convert the files in it."};
    QTest::newRow("destination folder without /")
        << "{d}/tone.wav" << "{d}/out"
        << QStringList{"Opened file {d}/tone.wav", "File size  : 300", "File format: Wave (8,000 Hz)",
                       "Opened {d}/out/tone.wav (new file).", "EOF byte: 254", "Finished.", ""};
#ifdef _WIN32
    // Written as Windows writes paths, the folder takes the separator it holds.
    QTest::newRow("destination folder without \\")
        << "{n}\\tone.wav" << "{n}\\out"
        << QStringList{"Opened file {n}\\tone.wav", "File size  : 300", "File format: Wave (8,000 Hz)",
                       "Opened {n}\\out\\tone.wav (new file).", "EOF byte: 254", "Finished.", ""};
#endif
    // Said before the first file, so that take-tone.wav is no surprise.
    QTest::newRow("destination naming no folder")
        << "{d}/tone.wav" << "{d}/take-"
        << QStringList{"Warning: the destination {d}/take- names no folder, so every output's name begins with it "
                       "({d}/take- followed by the input's name); to write into a folder, name one that exists.",
                       "Opened file {d}/tone.wav", "File size  : 300", "File format: Wave (8,000 Hz)",
                       "Opened {d}/take-tone.wav (new file).", "EOF byte: 254", "Finished.", ""};
    QTest::newRow("output is the input")
        << "{d}/tone.wav" << "{d}/"
        << QStringList{"Opened file {d}/tone.wav", "File size  : 300", "File format: Wave (8,000 Hz)",
                       "Warning: the output {d}/tone.wav is this input file itself; it is not converted."};
  }

  void everyInputIsAccountedFor() {
    QFETCH(QString, input);
    QFETCH(QString, destination);
    QFETCH(QStringList, lines);
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.WriteFile(world.Path("tone.wav"), WaveFile(Ramp()));
    QVERIFY(QDir(world.folder.path()).mkdir("out"));
    const QString folder = world.folder.path();
    auto form = world.MakeForm();
    ShowAndWait(*form);

    const QString native = QDir::toNativeSeparators(folder);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), input.replace("{d}", folder).replace("{n}", native));
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"),
                     destination.replace("{d}", folder).replace("{n}", native));
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList());
    QStringList expected{"Using conversion #1: 2 values", DataRoomLine};
    for (QString line : lines) expected << line.replace("{d}", folder).replace("{n}", native);
    QCOMPARE(LogLines(*form), expected);
    QFile original(world.Path("tone.wav"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), WaveFile(Ramp()));
  }

  // Two dropped files of one name become a pattern: the first keeps the
  // output's name, the second is not converted over it.
  void oneRunNeverWritesOverItsOwnOutput() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    world.WriteFile(world.Path("tone.raw"), QByteArray(300, '\x10'));
    world.WriteFile(world.Path("tone.wav"), WaveFile(Ramp()));
    QVERIFY(QDir(world.folder.path()).mkdir("out"));
    auto form = world.MakeForm();
    ShowAndWait(*form);
    form->TakeInputFiles({brasslark::ToBytes(world.Path("tone.raw")), brasslark::ToBytes(world.Path("tone.wav"))});
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), world.Path("out") + "/");
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList());
    const QString program = world.Path("out") + "/tone.prg";
    const QStringList lines = LogLines(*form);
    QVERIFY2(lines.contains("Opened " + program + " (new file)."), qPrintable(lines.join('\n')));
    QVERIFY2(lines.contains("Warning: " + program + ", the output of " + world.Path("tone.wav") +
                            ", was written for " + world.Path("tone.raw") + " already in this run; " +
                            world.Path("tone.wav") + " is not converted."),
             qPrintable(lines.join('\n')));
    QCOMPARE(lines.count("Finished."), 1);
    QCOMPARE(lines.last(), QString("2 file(s) processed."));
    // The data is the raw file's: 300 samples of value 0, 8 to a byte at
    // 1 bit, behind them the end marker.
    QFile output(program);
    QVERIFY(output.open(QIODevice::ReadOnly));
    QVERIFY(output.readAll().endsWith(QByteArray(300 / 8 + 1, '\x00') + '\xFF'));
  }

  void convertWithoutConversionsWarnsAndWritesNothing() {
    FormWorld world;  // no convert.ini
    const QString input = world.Path("tone.wav");
    world.WriteFile(input, WaveFile(Ramp()));
    auto form = world.MakeForm();
    ShowAndWait(*form);
    QCOMPARE(world.boxes->errors.size(), 1);  // the missing definitions

    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), input);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), world.Path("out.prg"));
    QTest::mouseClick(Find<QPushButton>(*form, "cmdOpen"), Qt::LeftButton);

    QCOMPARE(LogLines(*form), QStringList{"Warning: no conversion is available; nothing converted."});
    QVERIFY(!QFile::exists(world.Path("out.prg")));
    QCOMPARE(world.boxes->errors.size(), 1);
  }

  // Names in any language, typed into the boxes, reach the files whole: the
  // input is read and the output written under the names the user sees.
  void namesBeyondAsciiConvert() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    const QString input = world.Path(QString::fromUtf8("t\u00ebst-\u00fc.wav"));
    world.WriteFile(input, WaveFile(Ramp()));
    const QString destination = world.Path(QString::fromUtf8("\u00f6ut")) + "/";
    QVERIFY(QDir(world.folder.path()).mkdir(QString::fromUtf8("\u00f6ut")));
    auto form = world.MakeForm();
    ShowAndWait(*form);

    Type(Find<QLineEdit>(*form, "EditInputFiles"), input);
    Type(Find<QLineEdit>(*form, "EditDestFolder"), destination);
    QTest::mouseClick(Find<QRadioButton>(*form, "optSaveData"), Qt::LeftButton);
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList());
    const QStringList lines = LogLines(*form);
    QVERIFY2(lines.contains("Opened file " + input), qPrintable(lines.join('\n')));
    const QString output = destination + QString::fromUtf8("t\u00ebst-\u00fc.wav");
    QVERIFY2(lines.contains("Opened " + output + " (new file)."), qPrintable(lines.join('\n')));
    QVERIFY(QFileInfo(output).size() > 0);
  }

  void aFailingFileShowsTheErrorBox() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    const QString input = world.Path("tone.wav");
    world.WriteFile(input, WaveFile(Ramp()));
    QStringList logAtError;
    world.boxes->onError = [&](QWidget& form) { logAtError = LogLines(form); };
    auto form = world.MakeForm();
    ShowAndWait(*form);

    // The destination folder does not exist, so the output cannot be made.
    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), input);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), world.Path("missing") + "/");
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList{"The folder " + world.Path("missing") + "/ does not exist."});
    // The log shows what was done before the failure, behind the box already,
    // and after the box how far the press got.
    QVERIFY(logAtError.contains("Opened file " + input));
    QCOMPARE(LogLines(*form), logAtError + QStringList{"Stopped by an error after 0 of 1 file(s)."});
  }

  // All into 1 file needs the name of a file: a folder is named as the cause.
  void aFolderAsTheCommonFileIsNamed() {
    FormWorld world;
    world.WriteIni(TwoDefinitions());
    const QString input = world.Path("tone.wav");
    world.WriteFile(input, WaveFile(Ramp()));
    QVERIFY(QDir(world.folder.path()).mkdir("my.folder"));
    auto form = world.MakeForm();
    ShowAndWait(*form);

    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), input);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), world.Path("my.folder") + "/");
    QTest::mouseClick(Find<QCheckBox>(*form, "chk1File"), Qt::LeftButton);
    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors,
             QStringList{world.Path("my.folder") + "/ is a folder; All into 1 file needs a file name."});
    QCOMPARE(LogLines(*form).last(), QString("Stopped by an error after 0 of 1 file(s)."));
  }

  // With the sample's rate kept, the speed box is out of use, so the warning
  // about a sample without a rate does not send the user there.
  void noWarningPointsToADisabledControl_data() {
    QTest::addColumn<QString>("speedText");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("designed speed") << "128"
                                    << QStringList{"Warning: the sample has no usable rate; using speed $80 (6,928 Hz) instead."};
    QTest::newRow("no number") << "x"
                               << QStringList{"Warning: the sample has no usable rate; using speed $00 (14 Hz) instead.",
                                              "Warning: the speed is 0; the player gets speed $00, which the timer "
                                              "counts as 65,536 clocks, and plays at 14 Hz."};
  }

  void noWarningPointsToADisabledControl() {
    QFETCH(QString, speedText);
    QFETCH(QStringList, warnings);
    FormWorld world;
    auto form = world.OpenWindow();
    const QString input = world.Path("tone.raw");
    world.WriteFile(input, Ramp());
    QVERIFY(QDir(world.folder.path()).mkdir("out"));
    Retype(Find<QLineEdit>(*form, "EditReplaySpeed"), speedText);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditInputFiles"), input);
    QTest::keyClicks(Find<QLineEdit>(*form, "EditDestFolder"), world.Path("out") + "/");
    QTest::mouseClick(Find<QRadioButton>(*form, "optKeep"), Qt::LeftButton);
    QVERIFY(!Find<QLineEdit>(*form, "EditReplaySpeed")->isEnabled());

    PressConvertAndWait(*form);

    QStringList logged;
    for (const QString& line : LogLines(*form)) {
      if (line.startsWith("Warning: ")) logged.append(line);
    }
    QCOMPARE(logged, warnings);
  }

  void typedTextChoosesOnlyAListedConversion() {
    FormWorld world;
    auto form = world.OpenWindow();
    auto* list = Find<QComboBox>(*form, "cboConversion");
    auto* field = list->lineEdit();
    field->setFocus();
    field->selectAll();

    QTest::keyClicks(field, "Nine levels");
    QCOMPARE(form->Conversions().ConversionIndex, 1);
    QCOMPARE(LogLines(*form).size(), 1);

    Retype(field, "Four levels");
    QCOMPARE(form->Conversions().ConversionIndex, 2);
    QCOMPARE(LogLines(*form).last(), QString("Using conversion #2: 4 values"));
    QVERIFY(Find<QRadioButton>(*form, "optBits2")->isChecked());
    QVERIFY(!Find<QRadioButton>(*form, "optBits1")->isEnabled());
    QCOMPARE(list->currentIndex(), 1);

    // Picking from the list makes its conversion current once.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(LogLines(*form).mid(1), (QStringList{"Using conversion #2: 4 values", "Using conversion #1: 2 values"}));
  }

  // Taking the window down moves the focus out of the conversion list, whose
  // half-typed name is then completed; that must not make a conversion
  // current on a window that is being destroyed.
  void destroyingTheWindowRunsNoHandler() {
    FormWorld world;
    world.WriteIni({{"Two levels", "128;128", "$90,$98"}, {"Broken", "128;x;128", "$90,$98"}});
    auto form = world.MakeForm();
    ShowAndWait(*form);
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* field = Find<QComboBox>(*form, "cboConversion")->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "B");
    QCOMPARE(form->Conversions().ConversionIndex, 1);

    form.reset();

    QCOMPARE(world.boxes->messages, QStringList());
    QCOMPARE(world.OpenSettings()->value("optSet.Checked").toInt(), 1);
  }
};

QTEST_MAIN(ConvertPressTest)
#include "ConvertPress_test.moc"
