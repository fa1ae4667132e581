#pragma once

// A seam in the file layer for tests: every operation on a file (open, size,
// seek, read, create, write, close, rename, truncate, and opening the folder
// an output goes into) first asks the hook, if one is set, whether it is to
// fail. A test counts the operations of a real
// conversion and then makes each one fail in turn, or acts on the file system
// between two operations. Without a hook nothing changes.

#include <functional>

namespace brasslark {

enum class FileOperation { Open, Size, Seek, Read, Create, Write, Close, Rename, Truncate, OpenFolder };

// Gives the error number the operation is to fail with, or 0 to let it run.
using FileOperationHook = std::function<int(FileOperation)>;

// Sets the hook for as long as the object lives.
class ScopedFileOperationHook {
 public:
  explicit ScopedFileOperationHook(FileOperationHook hook);
  ~ScopedFileOperationHook();
  ScopedFileOperationHook(const ScopedFileOperationHook&) = delete;
  ScopedFileOperationHook& operator=(const ScopedFileOperationHook&) = delete;
};

// The error number the hook makes this operation fail with, or 0 when it is
// to run.
int InjectedError(FileOperation operation);

}  // namespace brasslark
