#include "main/core/InterruptCleanup.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace brasslark {

namespace {

constexpr std::array<int, 3> InterruptSignals{SIGINT, SIGTERM, SIGHUP};

enum class Kind { Temporary, Append };

// What the handler needs of one output, kept where it can read it without
// allocating or locking: fixed storage, published by its state.
struct Record {
  static constexpr int Free = 0;
  static constexpr int Filling = 1;
  static constexpr int Ready = 2;

  std::atomic<int> State{Free};
  Kind What = Kind::Temporary;
  int Fd = -1;
  off_t OldLength = 0;
  bool CreatedNew = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  char Path[4096] = {};
};

// One output is written at a time; the spare records cover a caller that
// holds a few at once.
std::array<Record, 4> records;

void FillInterruptSet(sigset_t& set) {
  sigemptyset(&set);
  for (int signal : InterruptSignals) sigaddset(&set, signal);
}

// Only async-signal-safe calls from here on: unlink, ftruncate, lstat, raise.
void UndoRecord(const Record& record) {
  if (record.What == Kind::Temporary) {
    ::unlink(record.Path);
    return;
  }
  if (record.Fd >= 0) (void)::ftruncate(record.Fd, record.OldLength);
  struct stat info {};
  if (record.CreatedNew && ::lstat(record.Path, &info) == 0 && info.st_dev == record.Device &&
      info.st_ino == record.Inode) {
    ::unlink(record.Path);
  }
}

void OnInterrupt(int signal) {
  const int savedErrno = errno;
  for (const Record& record : records) {
    if (record.State.load(std::memory_order_acquire) == Record::Ready) UndoRecord(record);
  }
  // The handler was installed for one delivery only: the signal, held back
  // until the handler returns, now ends the process with its default action.
  ::raise(signal);
  errno = savedErrno;
}

// A free record marked as being filled, or null when all are taken.
Record* ClaimRecord(int& slot) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    int expected = Record::Free;
    if (records[i].State.compare_exchange_strong(expected, Record::Filling)) {
      slot = static_cast<int>(i);
      return &records[i];
    }
  }
  slot = -1;
  return nullptr;
}

bool CopyPath(Record& record, const std::string& path) {
  if (path.size() >= sizeof record.Path || path.find('\0') != std::string::npos) return false;
  std::memcpy(record.Path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

void InstallInterruptCleanup() {
  for (int signal : InterruptSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // No other of the three interrupts the cleanup; after it the default
    // action is back.
    FillInterruptSet(action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
  }
}

InterruptsHeldBack::InterruptsHeldBack() {
  sigset_t set;
  FillInterruptSet(set);
  ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

InterruptsHeldBack::~InterruptsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

InterruptRecord::InterruptRecord(InterruptRecord&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}

void InterruptRecord::RecordTemporary(const std::string& path) {
  Forget();
  Record* record = ClaimRecord(slot_);
  if (record == nullptr) return;
  record->What = Kind::Temporary;
  if (!CopyPath(*record, path)) {
    Forget();
    return;
  }
  record->State.store(Record::Ready, std::memory_order_release);
}

void InterruptRecord::RecordAppend(int fd, int64_t oldLength, bool createdNew, const std::string& path,
                                   dev_t device, ino_t inode) {
  Forget();
  Record* record = ClaimRecord(slot_);
  if (record == nullptr) return;
  record->What = Kind::Append;
  record->Fd = fd;
  record->OldLength = static_cast<off_t>(oldLength);
  record->CreatedNew = createdNew && CopyPath(*record, path);
  record->Device = device;
  record->Inode = inode;
  record->State.store(Record::Ready, std::memory_order_release);
}

void InterruptRecord::Forget() noexcept {
  if (slot_ < 0) return;
  records[static_cast<std::size_t>(std::exchange(slot_, -1))].State.store(Record::Free, std::memory_order_release);
}

}  // namespace brasslark
