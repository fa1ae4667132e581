/*
 * Turns a platform error into the text and the kind that a FileError carries. Both come from one
 * mapping, so they agree, and a folder in a file's place counts as denied access. Causes without
 * words of their own show the system's number and description.
 */
#include "main/core/FileError.h"

namespace brasslark {

namespace {

using platform::Cause;

FileFailure FailureOf(const platform::SystemError& error) {
  switch (error.Why()) {
    case Cause::NotFound:
      return FileFailure::NotFound;
    case Cause::AccessDenied:
    case Cause::IsFolder:
      return FileFailure::AccessDenied;
    case Cause::DiskFull:
      return FileFailure::DiskFull;
    // With no default here, a compiler can warn when a new cause has no case.
    case Cause::None:
    case Cause::AlreadyExists:
    case Cause::TooManyLinks:
    case Cause::NameTooLong:
    case Cause::DeviceFailure:
    case Cause::Interrupted:
    case Cause::Other:
      break;
  }
  return FileFailure::Other;
}

}  // namespace

std::string FileErrorReason(const platform::SystemError& error) {
  switch (FailureOf(error)) {
    case FileFailure::NotFound:
      return "File not found";
    case FileFailure::AccessDenied:
      return "File access denied";
    case FileFailure::DiskFull:
      return "Disk full";
    case FileFailure::Other:
      break;
  }
  return "I/O error " + std::to_string(error.Code()) + " (" + error.Words() + ")";
}

FileError FileErrorFor(const platform::SystemError& error, const std::string& path) {
  return FileError(FileErrorReason(error) + ": " + path, FailureOf(error));
}

}  // namespace brasslark
