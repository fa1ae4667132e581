/*
 * Turns an errno value into a FileError. The text and the failure kind both come from FailureOf,
 * so they cannot disagree, and a value it does not list keeps its number in the text.
 */
#include "main/core/FileError.h"

#include <cerrno>
#include <cstring>

namespace brasslark {

namespace {

FileFailure FailureOf(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return FileFailure::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    // A folder where a file is needed reads as "File access denied".
    case EISDIR:
      return FileFailure::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileFailure::DiskFull;
    default:
      return FileFailure::Other;
  }
}

}  // namespace

std::string FileErrorReason(int errorNumber) {
  switch (FailureOf(errorNumber)) {
    case FileFailure::NotFound:
      return "File not found";
    case FileFailure::AccessDenied:
      return "File access denied";
    case FileFailure::DiskFull:
      return "Disk full";
    case FileFailure::Other:
      break;
  }
  // The description is copied at once, because a later strerror call may overwrite it.
  return "I/O error " + std::to_string(errorNumber) + " (" + std::strerror(errorNumber) + ")";
}

FileError FileErrorFor(int errorNumber, const std::string& path) {
  return FileError(FileErrorReason(errorNumber) + ": " + path, FailureOf(errorNumber));
}

}  // namespace brasslark
