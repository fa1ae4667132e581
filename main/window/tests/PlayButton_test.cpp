// Play in the window, heard through a quiet stand-in for the sound output:
// what it hands the output is what the preview command renders of the
// program a Convert press writes; the button, its label, the picture, and
// what ends a sound.

#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include "FormTestSupport.h"
#include "PlayTestSupport.h"
#include "main/window/ImageControl.h"

using namespace windowtest;

namespace {

QuietSoundOutput& Output(FormWorld& world) { return static_cast<QuietSoundOutput&>(*world.sound); }

void PressPlay(brasslark::TFormMain& form) { QTest::mouseClick(form.cmdPlay, Qt::LeftButton); }

// Whether the image shows a pixel of the colour in the rows from top to
// bottom (excluded).
bool ShowsColour(brasslark::TFormMain& form, QRgb colour, int top, int bottom) {
  const QImage& surface = form.Image1->Surface();
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < surface.width(); ++x) {
      if ((surface.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    }
  }
  return false;
}

}  // namespace

class PlayButtonTest : public QObject {
  Q_OBJECT

 private slots:
  // Play writes nothing, so it needs no destination; it needs an input, an
  // output to play through, and no batch running.
  void playIsEnabled_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("input and destination") << "in.wav" << "out/" << true << true;
    QTest::newRow("input alone") << "in.wav" << "" << true << true;
    QTest::newRow("no input") << "" << "out/" << true << false;
    QTest::newRow("no sound device") << "in.wav" << "out/" << false << false;
  }

  void playIsEnabled() {
    QFETCH(QString, input);
    QFETCH(QString, destination);
    QFETCH(bool, device);
    QFETCH(bool, enabled);
    FormWorld world;
    Output(world).hasDevice = device;
    world.WriteIni(TwoDefinitions());
    world.StoreSettings({{"InputFiles", input}, {"DestFolder", destination}});
    auto form = world.MakeForm();
    QCOMPARE(form->cmdPlay->isEnabled(), enabled);
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
  }

  // Without a sound device the button says why, and so does the log, once.
  void withoutASoundDevicePlaySaysWhy() {
    FormWorld world;
    Output(world).hasDevice = false;
    world.WriteIni(TwoDefinitions());
    auto form = world.MakeForm();
    QCOMPARE(form->cmdPlay->toolTip(), QString("No sound output was found; playing needs a sound device."));
    QCOMPARE(LogLines(*form), (QStringList{"Using conversion #1: 2 values",
                                           "Warning: no sound output was found; playing needs a sound device."}));
  }

  // Whatever the output kind, what plays is the preview of the program that
  // Convert writes with the same conversion, width, speed and machine.
  void playHandsTheOutputThePreviewOfTheProgram_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("machine");
    QTest::addColumn<QStringList>("warnings");  // what the log gains, behind "Opened file" and the input
    QTest::newRow("program, 1 bit") << "optSaveExec" << "optBits1" << "128" << 0 << QStringList();
    QTest::newRow("program, 2 bits, speed $50") << "optSaveExec" << "optBits2" << "$50" << 0 << QStringList();
    QTest::newRow("data plays its program") << "optSaveData" << "optBits4" << "128" << 0 << QStringList();
    QTest::newRow("source plays its program") << "optSaveSource" << "optBits8" << "200" << 0 << QStringList();
    QTest::newRow("C16 keeps what fits")
        << "optSaveExec" << "optBits8" << "200" << 1
        << QStringList{"Warning: a C16 program at 8 bits holds 2.75 of the sample's 4.69 seconds (12,182 of 20,784 "
                       "samples) at speed $C8 (4,434 Hz); the rest is cut. More fits at a narrower width, at a slower "
                       "speed or on the Plus/4."};
  }

  void playHandsTheOutputThePreviewOfTheProgram() {
    QFETCH(QString, kind);
    QFETCH(QString, width);
    QFETCH(QString, speed);
    QFETCH(int, machine);
    QFETCH(QStringList, warnings);
    FormWorld world;
    auto form = OpenWindowForTone(world, 3.0);
    Find<QRadioButton>(*form, qPrintable(width))->click();
    Retype(form->EditReplaySpeed, speed);
    form->cboMachine->setCurrentIndex(machine);
    Find<QRadioButton>(*form, qPrintable(kind))->click();
    const QStringList logBefore = LogLines(*form);

    PressPlay(*form);
    QTRY_COMPARE(Output(world).sounds.size(), std::size_t{1});

    const brasslark::Sound& sound = Output(world).sounds.front();
    QCOMPARE(sound.Rate, 44100);
    QVERIFY(*sound.Samples == PreviewOfProgram(world, *form, world.Path("tone.raw")));
    // A conversion that goes well adds nothing to the log, one that does not
    // its warnings; the picture is in front of it.
    const QStringList added = warnings.isEmpty() ? QStringList()
                                                 : QStringList{"Opened file " + world.Path("tone.raw")} + warnings;
    QCOMPARE(LogLines(*form), logBefore + added);
    QVERIFY(form->Image1->isVisible());
    QVERIFY(!form->memoDump->isVisible());
    QCOMPARE(QDir(world.Path("out")).entryList(QDir::Files), QStringList());
  }

  // While it plays the button reads Stop, the label counts the seconds and
  // the picture's line moves; at the end all is as before, and the label
  // keeps the length.
  void whilePlayingTheButtonReadsStop() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 1.0);
    PressPlay(*form);
    QCOMPARE(form->cmdPlay->text(), QString("&Stop"));
    QVERIFY(form->Playing());
    QTRY_VERIFY(form->Image1->PositionLine() > 0);
    const int firstLine = form->Image1->PositionLine();
    const QRegularExpression position("^\\d\\.\\d / 1\\.0 s$");
    QVERIFY2(position.match(form->lblPlayTime->text()).hasMatch(), qPrintable(form->lblPlayTime->text()));
    QTRY_VERIFY(form->Image1->PositionLine() > firstLine);

    QTRY_VERIFY_WITH_TIMEOUT(!form->Playing(), 5000);
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
    QCOMPARE(form->lblPlayTime->text(), QString("1.0 / 1.0 s"));
    QCOMPARE(form->Image1->PositionLine(), -1);
    QCOMPARE(Output(world).stops, 0);
  }

  void stopEndsTheSound() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 5.0);
    PressPlay(*form);
    QTRY_VERIFY(form->Image1->PositionLine() > 0);

    PressPlay(*form);

    QCOMPARE(Output(world).stops, 1);
    QVERIFY(!form->Playing());
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
    QCOMPARE(form->Image1->PositionLine(), -1);
    QVERIFY(form->lblPlayTime->text().endsWith(" / 5.0 s"));
    // The picture stays.
    QVERIFY(form->Image1->isVisible());
  }

  // Stop while the sound is still being rendered: nothing plays.
  void stopBeforeTheSoundStartsPlaysNothing() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 5.0);
    PressPlay(*form);
    PressPlay(*form);
    QTest::qWait(500);
    QCOMPARE(Output(world).sounds.size(), std::size_t{0});
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
  }

  // The sound is what the options made; a change of any of them ends it.
  void changingAnOptionStopsTheSound_data() {
    QTest::addColumn<QString>("control");
    for (const char* control : {"EditInputFiles", "EditDestFolder", "cboConversion", "optBits8", "optSaveData",
                                "chk1File", "cboMachine", "optKeep", "EditReplaySpeed", "EditFlashColor"}) {
      QTest::newRow(control) << control;
    }
  }

  void changingAnOptionStopsTheSound() {
    QFETCH(QString, control);
    FormWorld world;
    auto form = OpenWindowForTone(world, 5.0);
    PressPlay(*form);
    QTRY_VERIFY(form->Image1->PositionLine() > 0);

    QWidget* changed = Find<QWidget>(*form, qPrintable(control));
    if (auto* list = qobject_cast<QComboBox*>(changed)) {
      list->setCurrentIndex(1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(changed)) {
      QTest::keyClicks(edit, "1");
    } else {
      QTest::mouseClick(changed, Qt::LeftButton);
    }

    QCOMPARE(Output(world).stops, 1);
    QVERIFY(!form->Playing());
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
  }

  // Convert ends the sound; Play is out of use while the batch runs, and the
  // picture then shows what the machine plays of the converted input, with
  // the log in front and nothing added to it.
  void convertStopsTheSoundAndDrawsThePicture() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 5.0);
    PressPlay(*form);
    QTRY_VERIFY(form->Image1->PositionLine() > 0);
    QSignalSpy pictures(form.get(), &brasslark::TFormMain::SoundPictureDrawn);
    pictures.clear();
    bool playUsableDuringBatch = false;
    QObject::connect(form.get(), &brasslark::TFormMain::BatchRunningChanged, [&](bool running) {
      if (running) playUsableDuringBatch = form->cmdPlay->isEnabled();
    });
    form->Image1->Surface().fill(Qt::white);

    PressConvertAndWait(*form);

    QCOMPARE(Output(world).stops, 1);
    QVERIFY(!playUsableDuringBatch);
    QVERIFY(form->cmdPlay->isEnabled());
    QTRY_COMPARE(pictures.count(), 1);
    QCOMPARE(LogLines(*form).last(), QString(""));
    QVERIFY(form->memoDump->isVisible());

    // A double-click on the log shows the picture: the input as prepared
    // above, the TED's output below.
    QTest::mouseDClick(form->memoDump->viewport(), Qt::LeftButton);
    QVERIFY(form->Image1->isVisible());
    const int half = form->Image1->Surface().height() / 2;
    QVERIFY(ShowsColour(*form, qRgb(0, 0, 0), 0, half));
    QVERIFY(!ShowsColour(*form, qRgb(0, 110, 130), 0, half));
    QVERIFY(ShowsColour(*form, qRgb(0, 110, 130), half, form->Image1->Surface().height()));
  }

  // The picture shows the part of the input that the program has no room
  // for as cut, right of the tracks; the position never reaches into it.
  void thePictureShowsWhatWasCut_data() {
    QTest::addColumn<int>("machine");
    QTest::addColumn<bool>("cut");
    QTest::newRow("the Plus/4 holds it all") << 0 << false;
    QTest::newRow("a C16 keeps what fits") << 1 << true;
  }

  void thePictureShowsWhatWasCut() {
    QFETCH(int, machine);
    QFETCH(bool, cut);
    FormWorld world;
    // At 8 bits and $80 a C16 program holds 1.75 seconds.
    auto form = OpenWindowForTone(world, 2.5);
    form->optBits8->click();
    form->cboMachine->setCurrentIndex(machine);
    PressPlay(*form);
    QTRY_VERIFY(form->Image1->PositionLine() > 0);

    // The hatching of the cut part, in the right quarter of the picture.
    const QImage& surface = form->Image1->Surface();
    const QRgb hatch = qRgb(176, 176, 176);
    const int rightQuarter = surface.width() * 3 / 4;
    bool hatched = false;
    for (int y = 0; y < surface.height() && !hatched; ++y) {
      for (int x = rightQuarter; x < surface.width() && !hatched; ++x) hatched = (surface.pixel(x, y) & 0xFFFFFF) == (hatch & 0xFFFFFF);
    }
    QCOMPARE(hatched, cut);
    if (cut) QVERIFY(form->Image1->PositionLine() < rightQuarter);
  }

  // A Convert press that an error ends leaves no position of an earlier
  // sound beside Play.
  void aFailedConvertClearsThePosition() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 0.5);
    PressPlay(*form);
    QTRY_COMPARE_WITH_TIMEOUT(form->lblPlayTime->text(), QString("0.5 / 0.5 s"), 5000);
    Retype(form->EditDestFolder, world.Path("nowhere") + "/");

    PressConvertAndWait(*form);

    QCOMPARE(world.boxes->errors, QStringList{"The folder " + world.Path("nowhere") + "/ does not exist."});
    QCOMPARE(form->lblPlayTime->text(), QString());
  }

  // An input that cannot be converted plays nothing, and the log says why.
  void aMissingInputPlaysNothing() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 1.0);
    Retype(form->EditInputFiles, world.Path("missing.raw"));

    PressPlay(*form);

    QTRY_COMPARE(LogLines(*form).last(), "Warning: " + world.Path("missing.raw") + " does not exist.");
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
    QVERIFY(!form->Playing());
    QCOMPARE(Output(world).sounds.size(), std::size_t{0});
  }

  // The longest sample a program holds is converted and rendered beside the
  // window: its event loop keeps turning until the sound plays.
  void theWindowRespondsWhileTheSoundIsRendered() {
    FormWorld world;
    auto form = OpenWindowForTone(world, 17.0);
    form->optBits2->click();
    TimerGaps gaps;
    gaps.Start();

    PressPlay(*form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Image1->PositionLine() > 0, 20000);

    const qint64 largestGap = gaps.Stop();
    qInfo("the event loop waited at most %lld ms", largestGap);
    QVERIFY2(largestGap < LongestEventLoopGapMs, qPrintable(QString("the event loop stood still for %1 ms").arg(largestGap)));
    QCOMPARE(Output(world).sounds.back().Seconds() > 16.9, true);
  }
};

QTEST_MAIN(PlayButtonTest)
#include "PlayButton_test.moc"
