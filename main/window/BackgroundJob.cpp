/*
 * Runs the work on its own thread and passes its reports across through a mutex-guarded queue,
 * filled at the back and emptied from the front. The outcome, error_ or stopped_, is written
 * without a lock before that thread ends. A reader must therefore call Wait first.
 */
#include "main/window/BackgroundJob.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "main/core/WorkStopped.h"

namespace brasslark {

BackgroundJob::BackgroundJob(Work work) : work_(std::move(work)) {}

BackgroundJob::~BackgroundJob() {
  RequestStop();
  Wait();
}

void BackgroundJob::Start() {
  thread_ = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

void BackgroundJob::Run(std::stop_token stop) {
  try {
    work_(log_, stop);
  } catch (const WorkStopped&) {
    stopped_ = true;
  } catch (const std::exception& error) {
    error_ = error.what();
  }
  // Queued to this object's thread; dropped if the job is gone by then.
  QMetaObject::invokeMethod(this, [this] { emit Finished(); }, Qt::QueuedConnection);
}

void BackgroundJob::Wait() {
  // A thread never started or already joined is not joinable, so repeated calls, the destructor's
  // included, return at once.
  if (thread_.joinable()) thread_.join();
}

std::vector<BackgroundJob::Report> BackgroundJob::TakeReports(std::size_t most, bool& more) {
  return log_.Take(most, more);
}

void BackgroundJob::ReplayReports(LogSink& sink) {
  bool more = false;
  // The whole queue is taken before the loop, so the lock is free while sink runs.
  for (const Report& report : log_.Take(SIZE_MAX, more)) {
    if (report.Message) {
      sink.ShowMessage(report.Text);
    } else {
      sink.Write(report.Kind, report.Text);
    }
  }
}

void BackgroundJob::CollectedLog::Write(LineKind kind, const std::string& line) {
  const std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back({false, line, kind});
}

void BackgroundJob::CollectedLog::ShowMessage(const std::string& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back({true, text});
}

std::vector<BackgroundJob::Report> BackgroundJob::CollectedLog::Take(std::size_t most, bool& more) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // With 5 reports waiting and most 3, the oldest 3 leave and more becomes true.
  const std::size_t count = std::min(most, reports_.size());
  std::vector<Report> taken(std::make_move_iterator(reports_.begin()),
                            std::make_move_iterator(reports_.begin() + static_cast<std::ptrdiff_t>(count)));
  // Moving leaves emptied reports behind, which the next call would return again.
  reports_.erase(reports_.begin(), reports_.begin() + static_cast<std::ptrdiff_t>(count));
  more = !reports_.empty();
  return taken;
}

}  // namespace brasslark
