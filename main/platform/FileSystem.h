#pragma once

// The file system as the operating system offers it: what stands at a path,
// open files, and the few changes made to folders (rename, remove). Nothing
// here checks or explains: every call gives a SystemError, none when it
// worked, and main/core/Files.h turns it into the user's words. Paths are
// UTF-8, written as main/platform/PathSyntax.h says; a relative path starts
// at the current folder.
//
// A file is named by a path, or by a path relative to an open folder
// (FolderHandle): what is done relative to a folder stays in that folder
// wherever it is moved meanwhile, and never reaches another folder that has
// taken its old path's place. An absolute path ignores the folder. On POSIX
// these are the *at calls on a descriptor of the folder; a system whose calls
// take a root folder handle (as Windows' file creation and renaming do) does
// the same with a handle of the folder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "main/platform/SystemError.h"

namespace brasslark::platform {

enum class EntryKind { Regular, Folder, SymbolicLink, Other };

// Which file an entry is: two paths with one identity lead to the same file.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Number = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a file that replaces another takes over from it: who may read and
// write it, and whose it is, as the system keeps that. Only passed from one
// file's status to another file, so nothing outside the platform knows what
// it holds.
class TakeOverToken {
 public:
  friend bool operator==(const TakeOverToken&, const TakeOverToken&) = default;

 private:
  friend struct NativeTakeOver;
  uint64_t native_[3] = {0, 0, 0};
};

struct FileStatus {
  EntryKind Kind = EntryKind::Other;
  int64_t Size = 0;
  FileIdentity Identity;
  TakeOverToken TakeOverFrom;
};

// A handle of the system's that is owned: closed, without a word, when it
// goes or when another takes its place; moved, never copied. What a
// FolderHandle and a FileHandle hold.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  ~OwnedHandle() { Reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : native_(other.Release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  bool IsOpen() const { return native_ != Closed; }
  std::intptr_t Native() const { return native_; }
  // Closes what is held and holds native instead.
  void Reset(std::intptr_t native = Closed);
  // Gives the handle up without closing it.
  std::intptr_t Release() { return std::exchange(native_, Closed); }

 private:
  static constexpr std::intptr_t Closed = -1;
  std::intptr_t native_ = Closed;
};

// Names an open folder without owning it: for the interrupt cleanup, which
// removes a file from the folder that another thread created it in. Valid
// for as long as that folder's handle stays open.
class FolderReference {
 private:
  friend class FolderHandle;
  // The system's source reaches the native handle through it.
  friend struct NativeFolder;
  explicit FolderReference(std::intptr_t native) : native_(native) {}
  std::intptr_t native_;
};

// One open folder, opened for naming files in it (its entries need not be
// readable). A handle that goes while open is closed.
class FolderHandle {
 public:
  // Opens the folder at path, the current folder when path is empty,
  // closing whatever the handle held.
  SystemError Open(const std::string& path);
  // Opens the folder at path relative to base.
  SystemError Open(FolderReference base, const std::string& path);

  FolderReference Reference() const { return FolderReference(handle_.Native()); }

 private:
  OwnedHandle handle_;
};

// What stands at path, symbolic links followed.
SystemError StatusOf(const std::string& path, FileStatus& status);
SystemError StatusOf(FolderReference folder, const std::string& path, FileStatus& status);
// What stands at path itself: a symbolic link is reported as one.
SystemError LinkStatusOf(FolderReference folder, const std::string& path, FileStatus& status);
// The text that the symbolic link at path holds.
SystemError ReadLink(FolderReference folder, const std::string& path, std::string& target);
// 0 when the running user may write the file at path, as its permissions say.
SystemError CheckWritable(FolderReference folder, const std::string& path);
// Moves the entry from to the name to in the same folder, replacing a file
// there in one step.
SystemError Rename(FolderReference folder, const std::string& from, const std::string& to);
SystemError RemoveFile(FolderReference folder, const std::string& path);
// Removes the entry at path when it is still the file with this identity,
// such as one the program made that nothing has replaced since.
SystemError RemoveIfStill(FolderReference folder, const std::string& path, const FileIdentity& identity);
// Cuts the file at path back (or out) to length bytes.
SystemError Truncate(FolderReference folder, const std::string& path, int64_t length);

// Calls each with the name of every entry of the folder at path, "." and ".."
// included, in the order the system lists them, and its kind as the listing
// tells it without a further look: a symbolic link is reported as one, and
// an entry whose kind the listing does not tell as Other. A folder that is
// not there gives NotFound.
SystemError ListFolder(const std::string& path, const std::function<void(const char* name, EntryKind kind)>& each);

enum class OpenMode {
  // For reading. A named pipe opens at once rather than waiting for a writer.
  Read,
  // A new, empty file with the permissions a new file gets; AlreadyExists
  // when anything stands at the path.
  CreateNew,
  // An existing file or device, emptied and written from its start.
  Overwrite,
  // An existing file; every write goes to its end.
  Append,
};

// Names a file that a FileHandle holds open, without owning it: for the
// interrupt cleanup, which cuts back a file that another thread is writing.
// Valid for as long as that handle stays open.
class OpenFileReference {
 public:
  SystemError Truncate(int64_t length) const;

 private:
  friend class FileHandle;
  explicit OpenFileReference(std::intptr_t native) : native_(native) {}
  std::intptr_t native_;
};

// One open file. Close() reports what closing found; a handle that goes
// while still open is closed without a word.
class FileHandle {
 public:
  // Opens the file at path, closing whatever the handle held.
  SystemError Open(const std::string& path, OpenMode mode);
  SystemError Open(FolderReference folder, const std::string& path, OpenMode mode);
  bool IsOpen() const { return handle_.IsOpen(); }

  SystemError Status(FileStatus& status) const;
  // Reads at most buffer.size() bytes starting at offset; got is 0 at the
  // end of the file.
  SystemError ReadAt(int64_t offset, std::span<uint8_t> buffer, std::size_t& got) const;
  // Writes at most bytes.size() bytes; written says how many went.
  SystemError Write(std::span<const uint8_t> bytes, std::size_t& written);
  SystemError Truncate(int64_t length) const;
  // Gives the file what wanted holds (its permissions and owner); asCreated
  // is what it has now. The owner changes only where the system lets the user
  // give a file away; where it does not, the file stays the user's own.
  SystemError TakeOver(const TakeOverToken& wanted, const TakeOverToken& asCreated);
  // The handle is closed afterwards even when closing fails.
  SystemError Close();

  OpenFileReference Reference() const { return OpenFileReference(handle_.Native()); }

 private:
  OwnedHandle handle_;
  // Opened with OpenMode::Append, for a system that is told so at each
  // write rather than once when opening.
  bool appends_ = false;
};

}  // namespace brasslark::platform
