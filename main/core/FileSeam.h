#pragma once

// A seam in the file layer for tests: every operation on a file (open, size,
// seek, read, create, write, close, rename, truncate, and opening the folder
// an output goes into) first asks the hook, if one is set, whether it is to
// fail. A test counts the operations of a real
// conversion and then makes each one fail in turn, or acts on the file system
// between two operations. Without a hook nothing changes.

#include <functional>

#include "main/platform/SystemError.h"

namespace brasslark {

enum class FileOperation { Open, Size, Seek, Read, Create, Write, Close, Rename, Truncate, OpenFolder };

// Gives the error the operation is to fail with, or none to let it run.
using FileOperationHook = std::function<platform::SystemError(FileOperation)>;

// Sets the hook for as long as the object lives.
class ScopedFileOperationHook {
 public:
  explicit ScopedFileOperationHook(FileOperationHook hook);
  ~ScopedFileOperationHook();
  ScopedFileOperationHook(const ScopedFileOperationHook&) = delete;
  ScopedFileOperationHook& operator=(const ScopedFileOperationHook&) = delete;
};

// The error the hook makes this operation fail with, or none when it is to
// run.
platform::SystemError InjectedError(FileOperation operation);

}  // namespace brasslark
