#pragma once

// What an output leaves behind when the process is stopped by an interrupt
// (Ctrl-C, a closed terminal, a request to end) in the middle of writing it.
// The file layer records every output while it is being written; the
// interrupt, taken on a thread of its own (main/platform/InterruptSignals.h),
// then removes a temporary file, cuts a common file back to its old length
// (and removes one that this output created), and ends the process as the
// signal would have, so the shell sees the usual status 128 + the signal's
// number.
//
// The records are guarded by one lock. The file layer holds it from creating
// a file to recording it, from closing or renaming it to forgetting it, and
// while it appends to a common file, so the cleanup never finds a file
// without its record, a record of a file already closed, or a write landing
// behind its cut. The cleanup keeps the lock until the process has ended, so
// no thread writes anything after it.

#include <cstdint>
#include <string>

#include "main/platform/FileSystem.h"

namespace brasslark {

// The cleanup, set up for as long as the object lives. Create it first thing
// in main, before any other thread exists (Qt's included), and let it go as
// main returns, when no file is written any more: from then on an interrupt
// ends the program at once. An interrupt that was ignored when the program
// started (as under nohup) stays ignored.
class InterruptCleanup {
 public:
  InterruptCleanup();
  ~InterruptCleanup();
  InterruptCleanup(const InterruptCleanup&) = delete;
  InterruptCleanup& operator=(const InterruptCleanup&) = delete;
};

// The lock of the records, held for as long as the object lives.
class InterruptCleanupLock {
 public:
  InterruptCleanupLock();
  ~InterruptCleanupLock();
  InterruptCleanupLock(const InterruptCleanupLock&) = delete;
  InterruptCleanupLock& operator=(const InterruptCleanupLock&) = delete;
};

// One output being written, as the cleanup sees it. Recording and forgetting
// need the lock, which the caller proves by passing it.
class InterruptRecord {
 public:
  InterruptRecord() = default;
  // Forgets, under the lock, a record still kept.
  ~InterruptRecord();
  InterruptRecord(InterruptRecord&& other) noexcept;
  InterruptRecord& operator=(InterruptRecord&&) = delete;
  InterruptRecord(const InterruptRecord&) = delete;
  InterruptRecord& operator=(const InterruptRecord&) = delete;

  // A temporary file, named in folder, that is removed on interrupt: from
  // that folder, wherever it has been moved meanwhile.
  void RecordTemporary(const InterruptCleanupLock& lock, platform::FolderReference folder, const std::string& name);
  // A common file, open as file, cut back to oldLength on interrupt; when
  // this output created it, the file of that name in folder is removed
  // instead, as long as it is still the one with that identity.
  void RecordAppend(const InterruptCleanupLock& lock, platform::OpenFileReference file, int64_t oldLength,
                    bool createdNew, platform::FolderReference folder, const std::string& name,
                    platform::FileIdentity identity);
  void Forget(const InterruptCleanupLock& lock) noexcept;

 private:
  uint64_t key_ = 0;  // 0: nothing recorded
};

}  // namespace brasslark
