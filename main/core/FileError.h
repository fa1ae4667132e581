#pragma once

#include <stdexcept>
#include <string>

namespace brasslark {

// A failing file operation. It ends the running command; its text is what the
// user sees in the error box or on stderr, for example
// "File not found: /home/me/convert.ini".
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The user's words for an errno value: "File not found", "File access denied",
// "Disk full", or "I/O error N (description)" for anything else.
std::string FileErrorReason(int errorNumber);

// Builds the error for a failed operation on path from errno.
FileError FileErrorFor(int errorNumber, const std::string& path);

}  // namespace brasslark
