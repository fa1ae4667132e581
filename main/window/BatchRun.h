#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main/conversions/ConversionState.h"
#include "main/converter/ConvertCommand.h"
#include "main/converter/ConvertOptions.h"
#include "main/core/LogSink.h"

namespace brasslark {

// One Convert press run on a thread of its own, so that the window keeps
// drawing and taking clicks while a batch converts. What the command reports
// waits in a queue until the window takes it; a stop asked for ends the batch
// before the next file. The options and the conversion are copies, so nothing
// the window does meanwhile reaches the running batch.
class BatchRun : public QObject, private LogSink, private ConvertProgress {
  Q_OBJECT

 public:
  // A log line, or the text of a message box.
  struct Report {
    bool message = false;
    std::string text;
    LineKind kind = LineKind::Plain;  // of a log line
  };

  BatchRun(ConvertOptions options, ConversionState conversions);
  // Asks for a stop and waits for the file being converted.
  ~BatchRun() override;

  void Start();
  void RequestStop() { stop_ = true; }
  // Waits for the batch's thread to end; Error is valid afterwards.
  void Wait();

  // What was reported since the last call, in order, at most the given
  // number; more tells whether others still wait.
  std::vector<Report> TakeReports(std::size_t most, bool& more);
  std::size_t Done() const { return done_; }
  std::size_t Total() const { return total_; }

  // After Wait: the text of the error that ended the batch, if any.
  const std::optional<std::string>& Error() const { return error_; }

 signals:
  // Emitted on the batch's thread as its last act.
  void Finished();

 private:
  void Run();
  void Write(LineKind kind, const std::string& line) override;
  void ShowMessage(const std::string& text) override;
  void FilesDone(std::size_t done, std::size_t total) override;
  bool StopRequested() override { return stop_; }

  const ConvertOptions options_;
  const ConversionState conversions_;
  std::mutex mutex_;
  std::deque<Report> reports_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> done_{0};
  std::atomic<std::size_t> total_{0};
  std::optional<std::string> error_;
  std::thread thread_;
};

}  // namespace brasslark
