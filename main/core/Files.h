#pragma once

// Checked file access for the conversion. Every operation either succeeds or
// throws FileError with the user's words and the path the user named, and an
// output never damages an existing file when it fails:
// - a replaced file is written to a temporary file beside it and renamed over
//   it only once complete and closed;
// - an appended file is cut back to its old length when writing fails.
// An output's folder is opened once, and its files are created, renamed and
// removed relative to that folder: an output begun in a folder that is then
// moved is finished, or undone, in that folder wherever it went, and never
// lands in another folder that took the old path's place.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "main/core/InterruptCleanup.h"
#include "main/platform/FileSystem.h"

namespace brasslark {

// True when path names an existing file; a folder is no file. Symbolic links
// are followed.
bool FileExists(const std::string& path);

// True when path names an existing folder. Symbolic links are followed.
bool FolderExists(const std::string& path);

// True when both paths name one and the same existing file (the same device
// and inode), whatever the texts: links and other spellings included.
bool IsSameFile(const std::string& path, const std::string& otherPath);

// True for a name (without its folder) of the form the temporary files
// beside a replaced output have: ".NAME.PID-N.tmp". Such a file is only ever
// left by a run that was killed outright, and is never an input.
bool IsTemporaryFileName(std::string_view name);

// One input file, open for reading from construction to Close().
class InputFile {
 public:
  explicit InputFile(std::string path);
  // The file at path, open; nothing when there is no file there (nothing
  // at all, or a folder). Any other cause of failing to open it (no
  // permission, a loop of links, a name too long) throws FileError with it.
  static std::optional<InputFile> OpenIfExists(std::string path);
  ~InputFile();
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The size when the file was opened by OpenIfExists, else as it is now.
  int64_t Size() const;
  // Which file it is: two open files, or an open file and a path, with one
  // identity are the same file.
  platform::FileIdentity Identity() const;
  // True when path names this very file, whatever the text: links and other
  // spellings included.
  bool IsSameFileAs(const std::string& path) const;
  // Reads exactly buffer.size() bytes starting at offset; a file that ends
  // first gives "Read beyond end of file".
  void ReadAt(int64_t offset, std::span<uint8_t> buffer) const;
  void Close();

 private:
  InputFile(std::string path, platform::FileHandle file);
  platform::FileStatus Status() const;

  std::string path_;
  platform::FileHandle file_;
  std::optional<platform::FileStatus> status_;  // as found when opened by OpenIfExists
};

// Reads a whole file as bytes through an InputFile; a folder or a missing file
// throws FileError naming the path and reason, as every failing step does.
std::string ReadWholeFile(const std::string& path);

// Writes bytes to path as one OutputFile::Replace, so a failure leaves nothing
// behind and no existing file damaged. Throws FileError.
void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes);

// Where a replacing output goes, found before the output is begun: the folder
// of its path, open, and what stands at the path now, symbolic links followed
// (a link's target may lie in another folder). Finding it never fails; what
// went wrong is thrown by OutputFile::Replace, as any failure of beginning an
// output is.
class OutputPlace {
 public:
  static OutputPlace Find(const std::string& path);

  // True when the file found there is the file with this identity.
  bool Holds(const platform::FileIdentity& identity) const;

 private:
  friend class OutputFile;
  OutputPlace() = default;

  std::string path_;  // as the user named it
  platform::FolderHandle folder_;
  std::string name_;  // in folder_
  platform::SystemError error_;      // of opening the folder or following links, thrown by Replace
  platform::SystemError lookError_;  // of looking at name_: NotFound when nothing is there yet
  platform::FileStatus found_;       // when there is no lookError_
};

// One output file, open for writing from construction to Commit(). Destroying
// it without Commit() (a failure on the way) undoes everything it did.
class OutputFile {
 public:
  // A new file that takes the place of whatever regular file is at path, once
  // committed. A symbolic link is followed and its target replaced; a device
  // or a pipe is written in place; a folder, or a file the user may not
  // write, cannot be replaced.
  static OutputFile Replace(const std::string& path);
  static OutputFile Replace(OutputPlace place);
  // The end of the existing file at path, or a new file when there is none.
  static OutputFile Append(const std::string& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // True when Append found no file and created one.
  bool CreatedNew() const { return createdNew_; }
  // True when Append found a file that holds bytes already: what is written
  // follows them.
  bool AppendsBehindBytes() const { return method_ == Method::Append && oldLength_ > 0; }
  // Append: the length of the regular file it found, which the new bytes
  // follow; 0 for a new file, a device or a pipe.
  int64_t ExistingLength() const { return AppendsToRegularFile() ? oldLength_ : 0; }

  void Write(std::span<const uint8_t> bytes);
  // Closes the file and, for a replacement, moves it into place.
  void Commit();

 private:
  enum class Method { Rename, InPlace, Append };
  OutputFile(std::string path, Method method);
  // Undoing takes the interrupt cleanup's lock; the Locked forms are for a
  // caller that holds it already.
  void Undo() noexcept;
  void UndoLocked(const InterruptCleanupLock& lock) noexcept;
  [[noreturn]] void Fail(const platform::SystemError& error);
  [[noreturn]] void FailLocked(const InterruptCleanupLock& lock, const platform::SystemError& error);
  bool AppendsToRegularFile() const { return method_ == Method::Append && regularFile_; }

  std::string path_;        // as the user named it: every error message shows it
  Method method_;
  platform::FolderHandle folder_;  // where the file is (a link resolved)
  std::string name_;        // of the file in folder_
  platform::FileHandle file_;
  std::string tempName_;    // Rename: the file being written, in folder_
  bool replacesExisting_ = false;
  platform::TakeOverToken oldTakeOver_;
  platform::TakeOverToken newTakeOver_;  // Rename: what the temporary file was created with
  int64_t oldLength_ = 0;   // Append: the length to return to on failure
  bool createdNew_ = false;
  bool regularFile_ = false;
  platform::FileIdentity identity_;  // Append: the file as opened
  bool finished_ = false;   // committed, undone, or moved from
  InterruptRecord interruptRecord_;  // what an interrupt undoes while writing
};

}  // namespace brasslark
