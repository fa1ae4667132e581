/*
 * Keeps one hook for the whole process, which a scoped object sets and its end clears without
 * bringing back an earlier one, and asks it for an operation's error.
 */
#include "main/core/FileSeam.h"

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

platform::SystemError InjectedError(FileOperation operation) {
  const FileOperationHook& hook = CurrentHook();
  return hook ? hook(operation) : platform::SystemError();
}

}  // namespace brasslark
