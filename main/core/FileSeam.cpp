#include "main/core/FileSeam.h"

#include <cerrno>
#include <utility>

namespace brasslark {

namespace {

FileOperationHook& CurrentHook() {
  static FileOperationHook hook;
  return hook;
}

}  // namespace

ScopedFileOperationHook::ScopedFileOperationHook(FileOperationHook hook) { CurrentHook() = std::move(hook); }

ScopedFileOperationHook::~ScopedFileOperationHook() { CurrentHook() = nullptr; }

bool InjectedFailure(FileOperation operation) {
  const FileOperationHook& hook = CurrentHook();
  if (!hook) return false;
  const int errorNumber = hook(operation);
  if (errorNumber == 0) return false;
  errno = errorNumber;
  return true;
}

}  // namespace brasslark
