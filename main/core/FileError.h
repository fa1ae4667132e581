#pragma once

#include <stdexcept>
#include <string>

#include "main/platform/SystemError.h"

namespace brasslark {

// What kind of failure a FileError is, for a caller that can name its cause
// more exactly than the file layer can.
enum class FileFailure { NotFound, AccessDenied, DiskFull, Other };

// A failing file operation. It ends the running command; its text is what the
// user sees in the error box or on stderr, for example
// "File not found: /home/me/convert.ini".
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& text, FileFailure failure = FileFailure::Other)
      : std::runtime_error(text), failure_(failure) {}

  FileFailure Failure() const { return failure_; }

 private:
  FileFailure failure_;
};

// The user's words for a system's error: "File not found", "File access
// denied", "Disk full", or "I/O error N (description)" for anything else,
// with the system's own number and description.
std::string FileErrorReason(const platform::SystemError& error);

// Builds the error for a failed operation on path.
FileError FileErrorFor(const platform::SystemError& error, const std::string& path);

}  // namespace brasslark
