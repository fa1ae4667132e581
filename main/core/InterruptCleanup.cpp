/*
 * Keeps a table of the outputs being written, under one mutex shared by the writing threads and
 * the interrupt thread. Each InterruptRecord holds the key of its entry and erases it by that key;
 * an interrupt undoes whatever entries remain. Entries refer to handles without owning them, so an
 * entry must be forgotten before its handles close.
 */
#include "main/core/InterruptCleanup.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "main/platform/InterruptSignals.h"

namespace brasslark {

namespace {

enum class Kind { Temporary, Append };

struct Record {
  Kind What = Kind::Temporary;
  std::optional<platform::FolderReference> Folder;
  std::string Name;  // in Folder
  std::optional<platform::OpenFileReference> File;  // Append
  int64_t OldLength = 0;
  bool CreatedNew = false;
  platform::FileIdentity Identity;
};

struct Records {
  std::mutex Lock;
  std::map<uint64_t, Record> Kept;
  uint64_t LastKey = 0;
};

// Never destroyed: the cleanup may take an interrupt while the program
// ends and its static objects go.
Records& TheRecords() {
  static Records* const records = new Records;
  return *records;
}

void Undo(const Record& record) {
  if (record.What == Kind::Temporary) {
    (void)platform::RemoveFile(*record.Folder, record.Name);
    return;
  }
  // The cut goes through the open file, so it works even when the name now leads elsewhere and
  // RemoveIfStill leaves that entry alone.
  if (record.File) (void)record.File->Truncate(record.OldLength);
  if (record.CreatedNew) (void)platform::RemoveIfStill(*record.Folder, record.Name, record.Identity);
}

// On the interrupt's own thread. The lock is never given back: the process
// ends right after, and until then no other thread creates, renames or
// appends to a file.
void UndoEveryRecord() {
  Records& records = TheRecords();
  records.Lock.lock();
  for (const auto& [key, record] : records.Kept) Undo(record);
}

// The caller holds the lock. Keys start at 1, which leaves 0 to mean nothing recorded.
uint64_t Keep(Record record) {
  Records& records = TheRecords();
  const uint64_t key = ++records.LastKey;
  records.Kept.emplace(key, std::move(record));
  return key;
}

}  // namespace

InterruptCleanup::InterruptCleanup() {
  // Builds the table before an interrupt can ask for it.
  TheRecords();
  platform::HandleInterruptsOnOwnThread(UndoEveryRecord);
}

InterruptCleanup::~InterruptCleanup() { platform::StopHandlingInterrupts(); }

InterruptCleanupLock::InterruptCleanupLock() { TheRecords().Lock.lock(); }

InterruptCleanupLock::~InterruptCleanupLock() { TheRecords().Lock.unlock(); }

InterruptRecord::~InterruptRecord() {
  // An empty or moved-from record returns without locking. One still kept must not be destroyed by
  // a thread holding the lock, since the mutex is not recursive.
  if (key_ == 0) return;
  const InterruptCleanupLock lock;
  Forget(lock);
}

InterruptRecord::InterruptRecord(InterruptRecord&& other) noexcept : key_(std::exchange(other.key_, 0)) {}

void InterruptRecord::RecordTemporary(const InterruptCleanupLock& lock, platform::FolderReference folder,
                                      const std::string& name) {
  // Drops any earlier entry first; overwriting key_ would leave that entry in the table with
  // nothing to erase it.
  Forget(lock);
  Record record;
  record.What = Kind::Temporary;
  record.Folder = folder;
  record.Name = name;
  key_ = Keep(std::move(record));
}

void InterruptRecord::RecordAppend(const InterruptCleanupLock& lock, platform::OpenFileReference file,
                                   int64_t oldLength, bool createdNew, platform::FolderReference folder,
                                   const std::string& name, platform::FileIdentity identity) {
  Forget(lock);
  Record record;
  record.What = Kind::Append;
  record.Folder = folder;
  record.Name = name;
  record.File = file;
  record.OldLength = oldLength;
  record.CreatedNew = createdNew;
  record.Identity = identity;
  key_ = Keep(std::move(record));
}

void InterruptRecord::Forget(const InterruptCleanupLock&) noexcept {
  if (key_ == 0) return;
  // Zeroing key_ as it is read makes a second Forget, or the destructor after it, do nothing.
  TheRecords().Kept.erase(std::exchange(key_, 0));
}

}  // namespace brasslark
