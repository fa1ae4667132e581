/*
 * Runs one render on its own thread, leaving result, log and error text in members to be read
 * after Wait().
 */
#include "main/window/ProgramSoundJob.h"

#include <exception>
#include <utility>

namespace brasslark {

ProgramSoundJob::ProgramSoundJob(ConvertOptions options, ConversionState conversions)
    : options_(std::move(options)), conversions_(std::move(conversions)) {}

ProgramSoundJob::~ProgramSoundJob() { Wait(); }

void ProgramSoundJob::Start() {
  thread_ = std::thread([this] {
    try {
      sound_ = RenderProgramSound(options_, conversions_, log_);
    } catch (const std::exception& error) {
      error_ = error.what();
    }
    emit Finished(this);
  });
}

void ProgramSoundJob::Wait() {
  // False before Start() and after a join, so the destructor can safely repeat the call.
  if (thread_.joinable()) thread_.join();
}

}  // namespace brasslark
