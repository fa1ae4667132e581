#pragma once

#include <exception>
#include <stop_token>

namespace brasslark {

// Long work that someone may no longer want (a render the window's Play no
// longer waits for) takes a std::stop_token and asks it between its steps,
// each short enough that the work ends soon after a stop is requested. It
// ends by throwing WorkStopped: nothing it made is kept, and it is no
// failure to report.
class WorkStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "The work was stopped."; }
};

inline void ThrowIfStopRequested(const std::stop_token& stop) {
  if (stop.stop_requested()) throw WorkStopped();
}

}  // namespace brasslark
