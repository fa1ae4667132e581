// Play through the system's sound output into the tests' sound server: the
// server's recording of what played is the preview command's render of the
// program Convert writes, Stop silences it, and the window's event loop
// keeps turning throughout. Runs under tools/test, which starts the server;
// skipped without one.

#include <QPushButton>
#include <QRadioButton>

#include "FormTestSupport.h"
#include "PlayTestSupport.h"
#include "main/window/ImageControl.h"
#include "support/SoundRecording.h"

using namespace windowtest;
using testsupport::MatchRecording;
using testsupport::MonitorRecording;
using testsupport::RecordingMatch;
using testsupport::RecordingRate;

namespace {

// The lowest signal-to-noise ratio of a recording against the render.
constexpr double LeastSnrDb = 30.0;

std::unique_ptr<brasslark::TFormMain> OpenPlayingWindow(FormWorld& world, double seconds) {
  world.sound = nullptr;  // the system's own output
  auto form = OpenWindowForTone(world, seconds);
  form->optBits2->click();  // "Four levels"
  return form;
}

}  // namespace

class PlaysSoundTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const std::optional<std::string> missing = testsupport::SoundServerMissing();
    if (!missing) return;
    if (testsupport::SoundServerRequired()) QFAIL(qPrintable("tools/test started a sound server, but " + QString::fromStdString(*missing)));
    QSKIP(qPrintable(QString::fromStdString(*missing) + "; tools/test runs these tests"));
  }

  void playPlaysWhatThePreviewRenders() {
    FormWorld world;
    auto form = OpenPlayingWindow(world, 3.0);
    QVERIFY(form->cmdPlay->isEnabled());
    const std::vector<int16_t> reference = PreviewOfProgram(world, *form, world.Path("tone.raw"));
    MonitorRecording recording(brasslark::ToBytes(world.Path("recording.raw")));
    TimerGaps gaps;
    gaps.Start();

    QTest::mouseClick(form->cmdPlay, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->Playing(), 20000);
    const qint64 largestGap = gaps.Stop();
    QTest::qWait(300);
    const std::vector<int16_t> recorded = recording.Stop();

    const std::size_t from = testsupport::ComparableFrom(reference);
    const RecordingMatch match = MatchRecording(recorded, reference, from, reference.size());
    qInfo("SNR %.1f dB over %zu of %zu samples; the event loop waited at most %lld ms", match.SnrDb,
          match.Compared, reference.size(), largestGap);
    // The whole sound played.
    QCOMPARE(match.Compared, reference.size() - from);
    QVERIFY2(match.SnrDb >= LeastSnrDb, qPrintable(QString("SNR %1 dB").arg(match.SnrDb)));
    QVERIFY2(largestGap < LongestEventLoopGapMs, qPrintable(QString("the event loop stood still for %1 ms").arg(largestGap)));
    QCOMPARE(form->lblPlayTime->text(), QString("3.0 / 3.0 s"));
    QCOMPARE(form->cmdPlay->text(), QString("&Play"));
  }

  void afterStopTheRecordingFallsSilent() {
    FormWorld world;
    auto form = OpenPlayingWindow(world, 6.0);
    const std::vector<int16_t> reference = PreviewOfProgram(world, *form, world.Path("tone.raw"));
    MonitorRecording recording(brasslark::ToBytes(world.Path("recording.raw")));
    TimerGaps gaps;
    gaps.Start();

    QTest::mouseClick(form->cmdPlay, Qt::LeftButton);
    // A second in, the line has moved a sixth of the way.
    QTRY_VERIFY_WITH_TIMEOUT(form->Image1->PositionLine() > form->Image1->width() / 6, 10000);
    QTest::mouseClick(form->cmdPlay, Qt::LeftButton);
    QVERIFY(!form->Playing());
    QTest::qWait(700);
    const qint64 largestGap = gaps.Stop();
    const std::vector<int16_t> recorded = recording.Stop();

    const std::optional<testsupport::StoppedSound> stopped = testsupport::MatchStoppedRecording(recorded, reference);
    QVERIFY(stopped.has_value());
    const RecordingMatch& match = stopped->Match;
    qInfo("played %.2f s, then silence; SNR %.1f dB; the event loop waited at most %lld ms",
          static_cast<double>(stopped->Played) / RecordingRate, match.SnrDb, largestGap);
    // It stopped well before its end, and what the recording went on to
    // hold, half a second and more, is silence; up to the stop it played
    // what it should.
    QVERIFY2(stopped->Played < reference.size() / 2,
             qPrintable(QString("played %1 of %2 samples").arg(stopped->Played).arg(reference.size())));
    QVERIFY2(stopped->SilentSamples > RecordingRate / 2, qPrintable(QString("silent for %1 samples").arg(stopped->SilentSamples)));
    QVERIFY2(match.SnrDb >= LeastSnrDb, qPrintable(QString("SNR %1 dB").arg(match.SnrDb)));
    QVERIFY2(largestGap < LongestEventLoopGapMs, qPrintable(QString("the event loop stood still for %1 ms").arg(largestGap)));
  }
};

QTEST_MAIN(PlaysSoundTest)
#include "PlaysSound_test.moc"
