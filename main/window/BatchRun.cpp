/*
 * Runs the convert command on a worker thread that calls back into this object. Lines and messages
 * queue under mutex_, while progress and the stop flag are atomics. error_ has no lock: the worker
 * sets it before it ends, so it may be read only after Wait has joined.
 */
#include "main/window/BatchRun.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace brasslark {

BatchRun::BatchRun(ConvertOptions options, ConversionState conversions)
    : options_(std::move(options)), conversions_(std::move(conversions)) {}

BatchRun::~BatchRun() {
  // Destroying a joinable std::thread ends the program, and Run still uses the members.
  RequestStop();
  Wait();
}

void BatchRun::Wait() {
  if (thread_.joinable()) thread_.join();
}

void BatchRun::Start() { thread_ = std::thread([this] { Run(); }); }

void BatchRun::Run() {
  try {
    RunConvertCommand(options_, conversions_, *this, this);
  } catch (const std::exception& error) {
    error_ = error.what();
  }
  emit Finished();
}

std::vector<BatchRun::Report> BatchRun::TakeReports(std::size_t most, bool& more) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // With 250 reports waiting and most 100, the oldest 100 leave and more becomes true.
  const std::size_t count = std::min(most, reports_.size());
  std::vector<Report> taken(std::make_move_iterator(reports_.begin()),
                            std::make_move_iterator(reports_.begin() + static_cast<std::ptrdiff_t>(count)));
  reports_.erase(reports_.begin(), reports_.begin() + static_cast<std::ptrdiff_t>(count));
  more = !reports_.empty();
  return taken;
}

void BatchRun::Write(LineKind kind, const std::string& line) {
  const std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back({false, line, kind});
}

void BatchRun::ShowMessage(const std::string& text) {
  const std::lock_guard<std::mutex> lock(mutex_);
  reports_.push_back({true, text});
}

void BatchRun::FilesDone(std::size_t done, std::size_t total) {
  // total_ goes first: whoever reads the new done_ and then total_ gets a total at least as new.
  total_ = total;
  done_ = done;
}

}  // namespace brasslark
