#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <string>
#include <memory>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertOptions.h"
#include "main/window/BackgroundJob.h"
#include "main/window/WindowServices.h"

class QTimer;

namespace brasslark {

// Convert: one press runs the command beside the window (a BackgroundJob)
// over copies of the options and the conversions. Its log lines come into
// the pane a few times a second, in passes of bounded size, so that a fast
// batch never holds up the window; a stop asked for ends it before the next
// file. An error that ends it goes to the error box, and then the log says
// how far it got.
class ConvertController : public QObject {
  Q_OBJECT

 public:
  explicit ConvertController(WindowServices window, QObject* parent = nullptr);
  // A batch still running ends after its current file; its last lines have
  // no window left to go to.
  ~ConvertController() override;

  bool Running() const { return batch_ != nullptr; }
  // Files done of the total, while a batch runs.
  std::size_t Done() const { return progress_->Done; }
  std::size_t Total() const { return progress_->Total; }

  void Start(std::string inputText, ConvertOptions options, ConversionState conversions);
  void RequestStop();

 signals:
  // A pass of reports went into the log; more tells whether others wait.
  void Reported(bool more);
  // The batch began, or ended with all its lines in the pane: failed when
  // an error ended it (shown in the error box by then).
  void Began();
  void Ended(bool failed);

 private:
  // How far the batch is, written by its thread.
  struct Progress {
    std::atomic<std::size_t> Done{0};
    std::atomic<std::size_t> Total{0};
  };

  void TakeReports();
  void BatchFinished();
  void End();

  WindowServices window_;
  std::shared_ptr<Progress> progress_ = std::make_shared<Progress>();
  std::unique_ptr<BackgroundJob> batch_;
  QTimer* reportTimer_;          // brings its reports into the window
  bool takingReports_ = false;   // a message box of a pass waits in a loop of its own
  bool batchEnded_ = false;      // its thread has ended; reports may still wait
};

}  // namespace brasslark
