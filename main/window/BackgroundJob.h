#pragma once

#include <QObject>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "main/core/LogSink.h"

namespace brasslark {

// Work run beside the window on a thread of its own, so that the window
// keeps drawing and taking clicks while the core converts or renders: a
// Convert press, or the sound Play plays. The work is a function that owns
// copies of what it works on (nothing the window does meanwhile reaches it);
// it reports into a log that collects its lines and messages until the
// window takes them, is given a stop token to ask between its steps, and an
// exception that ends it is kept as its error (a stop, WorkStopped, is none).
// Finished is emitted on the thread that made the job, the window's, once
// the work has ended and all it reported waits in the log. It is the only
// kind of object in the window that starts a thread.
class BackgroundJob : public QObject {
  Q_OBJECT

 public:
  // A log line, or the text of a message box.
  struct Report {
    bool Message = false;
    std::string Text;
    LineKind Kind = LineKind::Plain;  // of a log line
  };

  using Work = std::function<void(LogSink& log, std::stop_token stop)>;

  explicit BackgroundJob(Work work);
  // Asks the work to stop and waits for its thread to end.
  ~BackgroundJob() override;

  void Start();
  // The work sees it at its next step; Finished follows as ever.
  void RequestStop() { thread_.request_stop(); }
  bool StopRequested() const { return thread_.get_stop_token().stop_requested(); }
  // Waits for the work's thread to end: what follows is valid afterwards.
  void Wait();

  // What was reported since the last call, in order, at most the given
  // number; more tells whether others still wait.
  std::vector<Report> TakeReports(std::size_t most, bool& more);
  // Passes everything that waits on to sink, in order.
  void ReplayReports(LogSink& sink);

  // After Wait: the text of the error that ended the work, if any; and
  // whether it ended because a stop was asked for.
  const std::optional<std::string>& Error() const { return error_; }
  bool Stopped() const { return stopped_; }

 signals:
  void Finished();

 private:
  // What the work reports, kept for the window.
  class CollectedLog : public LogSink {
   public:
    void Write(LineKind kind, const std::string& line) override;
    void ShowMessage(const std::string& text) override;
    std::vector<Report> Take(std::size_t most, bool& more);

   private:
    std::mutex mutex_;
    std::deque<Report> reports_;
  };

  void Run(std::stop_token stop);

  Work work_;
  CollectedLog log_;
  std::optional<std::string> error_;
  bool stopped_ = false;
  std::jthread thread_;
};

}  // namespace brasslark
