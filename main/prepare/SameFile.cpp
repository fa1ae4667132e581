/*
 * Compares the device and inode that stat reports for both paths; a path it cannot examine, such
 * as an output not yet created, matches nothing.
 */
#include "main/prepare/SameFile.h"

#include <sys/stat.h>

namespace brasslark {

bool NamesSameFile(const std::string& first, const std::string& second) {
  struct stat firstStatus {};
  struct stat secondStatus {};
  if (::stat(first.c_str(), &firstStatus) != 0 || ::stat(second.c_str(), &secondStatus) != 0) {
    return false;
  }
  return firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

}  // namespace brasslark
