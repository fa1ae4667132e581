#include "main/window/ConvertController.h"

#include <QTimer>
#include <utility>

#include "main/converter/ConvertCommand.h"

namespace brasslark {

namespace {

// While a batch runs, its log lines and progress reach the window at most
// this often: a few repaints a second, however fast the files go.
constexpr int BatchReportIntervalMs = 250;
// The most log lines put into the pane in one go: a few milliseconds' work.
constexpr std::size_t ReportsPerPass = 250;

// The command's view of the batch: how far it is, and whether to stop
// before the next file.
class BatchProgress : public ConvertProgress {
 public:
  BatchProgress(std::atomic<std::size_t>& done, std::atomic<std::size_t>& total, std::stop_token stop)
      : done_(done), total_(total), stop_(std::move(stop)) {}
  void FilesDone(std::size_t done, std::size_t total) override {
    total_ = total;
    done_ = done;
  }
  bool StopRequested() override { return stop_.stop_requested(); }

 private:
  std::atomic<std::size_t>& done_;
  std::atomic<std::size_t>& total_;
  std::stop_token stop_;
};

}  // namespace

ConvertController::ConvertController(WindowServices window, QObject* parent)
    : QObject(parent), window_(std::move(window)), reportTimer_(new QTimer(this)) {
  reportTimer_->setInterval(BatchReportIntervalMs);
  connect(reportTimer_, &QTimer::timeout, this, [this] { window_.Guarded([this] { TakeReports(); }); });
}

ConvertController::~ConvertController() {
  if (!batch_) return;
  batch_->disconnect(this);
  batch_.reset();
}

void ConvertController::Start(std::string inputText, ConvertOptions options, ConversionState conversions) {
  progress_ = std::make_shared<Progress>();
  batch_ = std::make_unique<BackgroundJob>(
      [inputText = std::move(inputText), options = std::move(options), conversions = std::move(conversions),
       progress = progress_](LogSink& log, std::stop_token stop) {
        BatchProgress batchProgress(progress->Done, progress->Total, std::move(stop));
        RunConvertCommand(inputText, options, conversions, log, &batchProgress);
      });
  connect(batch_.get(), &BackgroundJob::Finished, this, [this] { window_.Guarded([this] { BatchFinished(); }); });
  emit Began();
  batch_->Start();
  reportTimer_->start();
}

void ConvertController::RequestStop() {
  if (batch_) batch_->RequestStop();
}

// Lines go into the pane in passes of a bounded size, so that a backlog
// never holds up the window for long.
void ConvertController::TakeReports() {
  // A message box waits in a loop of its own, in which the timer fires again.
  if (!batch_ || takingReports_) return;
  takingReports_ = true;
  bool more = false;
  for (BackgroundJob::Report& report : batch_->TakeReports(ReportsPerPass, more)) {
    if (report.Message) {
      window_.Log.ShowMessage(report.Text);
    } else {
      window_.Log.Write(report.Kind, report.Text);
    }
  }
  takingReports_ = false;
  emit Reported(more);
  if (more) {
    QTimer::singleShot(0, this, [this] { window_.Guarded([this] { TakeReports(); }); });
  } else if (batchEnded_) {
    End();
  }
}

void ConvertController::BatchFinished() {
  if (!batch_) return;
  reportTimer_->stop();
  batch_->Wait();
  batchEnded_ = true;
  TakeReports();
}

void ConvertController::End() {
  const std::unique_ptr<BackgroundJob> finished = std::move(batch_);
  batchEnded_ = false;
  const bool failed = finished->Error().has_value();
  if (failed) {
    emit Ended(true);
    window_.ShowError(QString::fromStdString(*finished->Error()));
    // Once the box is closed, the log says how far the batch got.
    window_.Log.Problem(StoppedByErrorLine(progress_->Done, progress_->Total));
    return;
  }
  emit Ended(false);
}

}  // namespace brasslark
