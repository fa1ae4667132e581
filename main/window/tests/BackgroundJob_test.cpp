// The window's one runner of work beside it: what the work reports reaches
// the window in order, Finished comes on the window's thread once the work
// has ended, an error is kept as its text, and a stop ends work that asks
// its token (also when the job is destroyed).

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <stdexcept>
#include <thread>

#include "main/core/WorkStopped.h"
#include "main/window/BackgroundJob.h"

using brasslark::BackgroundJob;
using brasslark::LogSink;

namespace {

// Work that waits until a stop is asked for, and then stops.
void UntilStopped(LogSink& log, std::stop_token stop) {
  log.Log("waiting");
  while (!stop.stop_requested()) std::this_thread::yield();
  brasslark::ThrowIfStopRequested(stop);
}

}  // namespace

class BackgroundJobTest : public QObject {
  Q_OBJECT

 private slots:
  void finishesOnTheWindowsThread_data() {
    QTest::addColumn<int>("ending");  // 0 done, 1 an error, 2 stopped
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("done") << 0 << QString() << false;
    QTest::newRow("an error") << 1 << QString("The disk is full.") << false;
    QTest::newRow("stopped") << 2 << QString() << true;
  }

  void finishesOnTheWindowsThread() {
    QFETCH(int, ending);
    QFETCH(QString, error);
    QFETCH(bool, stopped);
    BackgroundJob job([ending](LogSink& log, std::stop_token stop) {
      log.FileStart("Opened file a.wav");
      log.ShowMessage("a box");
      log.Warn("a warning.");
      if (ending == 1) throw std::runtime_error("The disk is full.");
      if (ending == 2) UntilStopped(log, stop);
    });
    QThread* finishedOn = nullptr;
    QObject::connect(&job, &BackgroundJob::Finished, [&] { finishedOn = QThread::currentThread(); });
    QSignalSpy finished(&job, &BackgroundJob::Finished);

    job.Start();
    if (ending == 2) job.RequestStop();
    QVERIFY(finished.wait(10000));
    job.Wait();

    QCOMPARE(finishedOn, QThread::currentThread());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(job.Error().has_value(), !error.isEmpty());
    if (job.Error()) QCOMPARE(QString::fromStdString(*job.Error()), error);
    QCOMPARE(job.Stopped(), stopped);
    brasslark::CollectingLogSink replayed;
    job.ReplayReports(replayed);
    const std::vector<std::string> expected =
        ending == 2 ? std::vector<std::string>{"Opened file a.wav", "> a box", "Warning: a warning.", "waiting"}
                    : std::vector<std::string>{"Opened file a.wav", "> a box", "Warning: a warning."};
    QVERIFY(replayed.Transcript("> ") == expected);
  }

  // Reports are taken in passes of a bounded size, in order.
  void reportsComeInPasses() {
    BackgroundJob job([](LogSink& log, std::stop_token) {
      for (int k = 0; k < 5; ++k) log.Log(std::to_string(k));
    });
    QSignalSpy finished(&job, &BackgroundJob::Finished);
    job.Start();
    QVERIFY(finished.wait(10000));
    bool more = false;
    QCOMPARE(job.TakeReports(3, more).back().Text, std::string("2"));
    QVERIFY(more);
    QCOMPARE(job.TakeReports(3, more).front().Text, std::string("3"));
    QVERIFY(!more);
  }

  // A job destroyed while its work runs asks the work to stop and waits for
  // it; no Finished reaches anyone after it is gone.
  void destroyingAJobStopsItsWork() {
    int finished = 0;
    {
      BackgroundJob job(UntilStopped);
      QObject::connect(&job, &BackgroundJob::Finished, [&] { ++finished; });
      job.Start();
    }
    QTest::qWait(50);
    QCOMPARE(finished, 0);
  }
};

QTEST_MAIN(BackgroundJobTest)
#include "BackgroundJob_test.moc"
