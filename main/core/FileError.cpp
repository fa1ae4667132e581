#include "main/core/FileError.h"

#include <cerrno>
#include <cstring>

namespace brasslark {

std::string FileErrorReason(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    default:
      return "I/O error " + std::to_string(errorNumber) + " (" + std::strerror(errorNumber) + ")";
  }
}

FileError FileErrorFor(int errorNumber, const std::string& path) {
  return FileError(FileErrorReason(errorNumber) + ": " + path);
}

}  // namespace brasslark
