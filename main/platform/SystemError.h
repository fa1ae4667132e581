#pragma once

// Why a call into the operating system failed. Every call of the platform
// that can fail gives one: no error when it worked, else the cause as the
// program tells causes apart, with the system's own number and words for it.
// Each system maps its own codes onto the causes in one place (its
// SystemError.cpp: errno values on POSIX, Windows' error codes there), so
// nothing above the platform knows any system's codes.

#include <string>

namespace brasslark::platform {

enum class Cause {
  None,            // it worked
  NotFound,        // nothing at the path, or a folder on its way is missing or no folder
  AccessDenied,    // the user may not, or the medium takes no writing
  IsFolder,        // a folder where a file was wanted
  AlreadyExists,   // something stands where a new file was to be made
  DiskFull,        // no room left on the medium, or over the user's share of it
  TooManyLinks,    // symbolic links too deep to follow, or in a loop
  NameTooLong,     // a name, or a whole path, longer than the system takes
  DeviceFailure,   // the medium or the device failed to read or write
  Interrupted,     // a signal came before the call did anything; it may be tried again
  Other,           // anything else: the system's number and words tell
};

class SystemError {
 public:
  // No error.
  constexpr SystemError() = default;
  // The error the system reported with its own code (errno on POSIX).
  static SystemError FromSystemCode(int code);
  // The error this system reports for cause: for a cause the program finds
  // itself (a chain of links too long), and for tests that make a call fail.
  static SystemError Of(Cause cause);

  Cause Why() const { return cause_; }
  bool Is(Cause cause) const { return cause_ == cause; }
  explicit operator bool() const { return cause_ != Cause::None; }
  // The system's own number and description (English, UTF-8) of the error.
  int Code() const { return code_; }
  std::string Words() const;

  friend bool operator==(const SystemError&, const SystemError&) = default;

 private:
  constexpr SystemError(Cause cause, int code) : cause_(cause), code_(code) {}
  Cause cause_ = Cause::None;
  int code_ = 0;
};

}  // namespace brasslark::platform
