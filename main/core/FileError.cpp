#include "main/core/FileError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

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

std::string ReadWholeFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileErrorFor(errno, path);
  if (S_ISDIR(info.st_mode)) throw FileErrorFor(EISDIR, path);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileErrorFor(errno ? errno : EIO, path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw FileErrorFor(EIO, path);
  return bytes;
}

}  // namespace brasslark
