#pragma once

// What an output leaves behind when the process is stopped by SIGINT, SIGTERM
// or SIGHUP in the middle of writing it. The file layer records every output
// while it is being written; the signal handler then removes a temporary file,
// cuts a common file back to its old length (and removes one that this output
// created), and lets the signal end the process as it would have, so the
// shell sees the usual status 128 + the signal's number.

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace brasslark {

// Installs the handler for the three signals. A signal that was ignored when
// the program started (as under nohup) stays ignored.
void InstallInterruptCleanup();

// While it lives, the signals above are held back and delivered when it ends,
// so that a file is never created without being recorded.
class InterruptsHeldBack {
 public:
  InterruptsHeldBack();
  ~InterruptsHeldBack();
  InterruptsHeldBack(const InterruptsHeldBack&) = delete;
  InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

 private:
  sigset_t old_;
};

// One output being written, as the handler sees it. Forget() (or the
// destructor) must come before the file's descriptor is closed.
class InterruptRecord {
 public:
  InterruptRecord() = default;
  ~InterruptRecord() { Forget(); }
  InterruptRecord(InterruptRecord&& other) noexcept;
  InterruptRecord& operator=(InterruptRecord&&) = delete;
  InterruptRecord(const InterruptRecord&) = delete;
  InterruptRecord& operator=(const InterruptRecord&) = delete;

  // A temporary file that is removed on interrupt.
  void RecordTemporary(const std::string& path);
  // A common file open as fd, cut back to oldLength on interrupt; when this
  // output created it, the file at path is removed instead, as long as it is
  // still the one with that device and inode.
  void RecordAppend(int fd, int64_t oldLength, bool createdNew, const std::string& path, dev_t device, ino_t inode);
  void Forget() noexcept;

 private:
  int slot_ = -1;
};

}  // namespace brasslark
