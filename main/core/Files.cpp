#include "main/core/Files.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

#include "main/core/FileError.h"
#include "main/core/FileSeam.h"
#include "main/core/PathParts.h"
#include "main/platform/Process.h"

namespace brasslark {

namespace {

using platform::EntryKind;
using platform::FileHandle;
using platform::FileStatus;
using platform::Cause;
using platform::OpenMode;
using platform::SystemError;

// Longest chain of symbolic links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;
// Room kept in a temporary file's name for the parts around the target's name.
constexpr std::size_t MaxNameInTemporary = 150;

// The error the seam injects into operation, or else the error of doing it.
template <typename Call>
SystemError Checked(FileOperation operation, Call call) {
  if (const SystemError injected = InjectedError(operation)) return injected;
  return call();
}

// The folder part of path, opened, and the name behind it; a path that ends
// in a separator names the folder itself.
SystemError OpenFolderOf(const std::string& path, platform::FolderHandle& folder, std::string& name) {
  const std::string folderPath = FolderPart(path);
  name = path.substr(folderPath.size());
  if (name.empty() && !folderPath.empty()) name = ".";
  return Checked(FileOperation::OpenFolder, [&] { return folder.Open(folderPath); });
}

// Follows the symbolic links at name in folder to what finally stands there,
// which may be nothing yet, and leaves folder and name naming that. A file
// written there replaces the link's target and keeps the link; a relative
// target lies in the link's own folder. Gives the error that ends the
// search; looking at the last name may fail (lookError), which only tells
// what is there.
SystemError FollowLinks(platform::FolderHandle& folder, std::string& name, SystemError& lookError,
                        FileStatus& found) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    lookError = platform::LinkStatusOf(folder.Reference(), name, found);
    if (lookError || found.Kind != EntryKind::SymbolicLink) return {};
    std::string target;
    if (const SystemError error = platform::ReadLink(folder.Reference(), name, target)) return error;
    const std::string targetFolder = FolderPart(target);
    if (!targetFolder.empty()) {
      platform::FolderHandle next;
      if (const SystemError error = Checked(FileOperation::OpenFolder,
                                            [&] { return next.Open(folder.Reference(), targetFolder); })) {
        return error;
      }
      folder = std::move(next);
    }
    name = target.substr(targetFolder.size());
    if (name.empty()) name = ".";
  }
  return SystemError::Of(Cause::TooManyLinks);
}

// Closing that the seam can make fail; the file is closed either way.
SystemError CloseFile(FileHandle& file) {
  if (const SystemError injected = InjectedError(FileOperation::Close)) {
    (void)file.Close();
    return injected;
  }
  return file.Close();
}

// Creates a new, empty file beside the one named target in folder, under a
// name no one else uses, with the permissions a newly created file gets.
SystemError CreateTemporaryBeside(platform::FolderReference folder, const std::string& target, std::string& temporaryName,
                          FileHandle& file) {
  static std::atomic<unsigned> counter{0};
  static const uint64_t processId = platform::ProcessId();
  const std::string name = target.substr(0, MaxNameInTemporary);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName = "." + name + "." + std::to_string(processId) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
    if (const SystemError injected = InjectedError(FileOperation::Create)) return injected;
    const SystemError error = file.Open(folder, temporaryName, OpenMode::CreateNew);
    if (!error.Is(Cause::AlreadyExists)) return error;
  }
  return SystemError::Of(Cause::AlreadyExists);
}

// What stands at path, links followed; nothing when it cannot be looked at.
std::optional<FileStatus> StatusIfThere(const std::string& path) {
  FileStatus status;
  if (platform::StatusOf(path, status)) return std::nullopt;
  return status;
}

// True when path leads to the file with this identity.
bool IsFileAt(const platform::FileIdentity& identity, const std::string& path) {
  const std::optional<FileStatus> status = StatusIfThere(path);
  return status && status->Identity == identity;
}

// Opens the common file name in folder for appending, or creates it when
// there is none. Creating is exclusive: a file that another process made in
// the meantime is appended to, never emptied, and createdNew says which.
SystemError OpenForAppending(platform::FolderReference folder, const std::string& name, FileHandle& file,
                             bool& createdNew) {
  createdNew = false;
  FileStatus existing;
  const bool there = !platform::StatusOf(folder, name, existing) && existing.Kind != EntryKind::Folder;
  if (!there) {
    const SystemError error =
        Checked(FileOperation::Create, [&] { return file.Open(folder, name, OpenMode::CreateNew); });
    if (!error.Is(Cause::AlreadyExists)) {
      createdNew = !error;
      return error;
    }
  }
  return Checked(FileOperation::Open, [&] { return file.Open(folder, name, OpenMode::Append); });
}

}  // namespace

bool IsTemporaryFileName(std::string_view name) {
  constexpr std::string_view Suffix = ".tmp";
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(Suffix)) return false;
  name.remove_suffix(Suffix.size());
  const auto dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return false;
  const std::string_view number = name.substr(dot + 1);  // PID-N
  const auto dash = number.find('-');
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  return dash != std::string_view::npos && dash > 0 && dash + 1 < number.size() &&
         std::all_of(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(dash), isDigit) &&
         std::all_of(number.begin() + static_cast<std::ptrdiff_t>(dash) + 1, number.end(), isDigit);
}

bool FileExists(const std::string& path) {
  const std::optional<FileStatus> status = StatusIfThere(path);
  return status && status->Kind != EntryKind::Folder;
}

bool FolderExists(const std::string& path) {
  const std::optional<FileStatus> status = StatusIfThere(path);
  return status && status->Kind == EntryKind::Folder;
}

bool IsSameFile(const std::string& path, const std::string& otherPath) {
  const std::optional<FileStatus> status = StatusIfThere(path);
  return status && IsFileAt(status->Identity, otherPath);
}

InputFile::InputFile(std::string path) : path_(std::move(path)) {
  if (const SystemError error = Checked(FileOperation::Open, [&] { return file_.Open(path_, OpenMode::Read); })) {
    throw FileErrorFor(error, path_);
  }
}

std::optional<InputFile> InputFile::OpenIfExists(std::string path) {
  // Opened first and looked at through the open file, which in a batch saves
  // a look-up per file. Only "nothing is there" makes it nothing: any other
  // cause (a loop of links, a name too long, no permission) is the user's to
  // hear, and the open says it as well as a look at the path would.
  FileHandle handle;
  if (const SystemError openError =
          Checked(FileOperation::Open, [&] { return handle.Open(path, OpenMode::Read); })) {
    if (openError.Is(Cause::NotFound)) return std::nullopt;
    throw FileErrorFor(openError, path);
  }
  std::optional<InputFile> file(std::in_place, InputFile(std::move(path), std::move(handle)));
  const FileStatus status = file->Status();
  if (status.Kind == EntryKind::Folder) return std::nullopt;
  file->status_ = status;
  return file;
}

InputFile::InputFile(std::string path, FileHandle file) : path_(std::move(path)), file_(std::move(file)) {}

InputFile::InputFile(InputFile&& other) noexcept = default;

InputFile& InputFile::operator=(InputFile&& other) noexcept = default;

InputFile::~InputFile() = default;

FileStatus InputFile::Status() const {
  if (status_) return *status_;
  FileStatus status;
  if (const SystemError error = Checked(FileOperation::Size, [&] { return file_.Status(status); })) {
    throw FileErrorFor(error, path_);
  }
  return status;
}

int64_t InputFile::Size() const { return Status().Size; }

platform::FileIdentity InputFile::Identity() const { return Status().Identity; }

bool InputFile::IsSameFileAs(const std::string& path) const { return IsFileAt(Identity(), path); }

void InputFile::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  // A positioned read: the seek is part of every read.
  if (const SystemError error = InjectedError(FileOperation::Seek)) throw FileErrorFor(error, path_);
  std::size_t done = 0;
  while (done < buffer.size()) {
    std::size_t got = 0;
    const SystemError error = Checked(FileOperation::Read, [&] {
      return file_.ReadAt(offset + static_cast<int64_t>(done), buffer.subspan(done), got);
    });
    if (error) throw FileErrorFor(error, path_);
    if (got == 0) throw FileError("Read beyond end of file: " + path_);
    done += got;
  }
}

void InputFile::Close() {
  if (!file_.IsOpen()) return;
  if (const SystemError error = CloseFile(file_)) throw FileErrorFor(error, path_);
}

std::string ReadWholeFile(const std::string& path) {
  FileStatus status;
  if (const SystemError error = platform::StatusOf(path, status)) throw FileErrorFor(error, path);
  if (status.Kind == EntryKind::Folder) throw FileErrorFor(SystemError::Of(Cause::IsFolder), path);
  InputFile input(path);
  std::string bytes(static_cast<std::size_t>(input.Size()), '\0');
  input.ReadAt(0, std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  input.Close();
  return bytes;
}

void WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  OutputFile output = OutputFile::Replace(path);
  output.Write(bytes);
  output.Commit();
}

OutputFile::OutputFile(std::string path, Method method) : path_(std::move(path)), method_(method) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)),
      method_(other.method_),
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_)),
      file_(std::move(other.file_)),
      tempName_(std::exchange(other.tempName_, std::string())),
      replacesExisting_(other.replacesExisting_),
      oldTakeOver_(other.oldTakeOver_),
      newTakeOver_(other.newTakeOver_),
      oldLength_(other.oldLength_),
      createdNew_(other.createdNew_),
      regularFile_(other.regularFile_),
      identity_(other.identity_),
      finished_(std::exchange(other.finished_, true)),
      interruptRecord_(std::move(other.interruptRecord_)) {}

OutputFile::~OutputFile() { Undo(); }

OutputPlace OutputPlace::Find(const std::string& path) {
  OutputPlace place;
  place.path_ = path;
  place.error_ = OpenFolderOf(path, place.folder_, place.name_);
  if (!place.error_) place.error_ = FollowLinks(place.folder_, place.name_, place.lookError_, place.found_);
  if (!place.error_) place.error_ = InjectedError(FileOperation::Size);
  return place;
}

bool OutputPlace::Holds(const platform::FileIdentity& identity) const {
  return !error_ && !lookError_ && found_.Identity == identity;
}

OutputFile OutputFile::Replace(const std::string& path) { return Replace(OutputPlace::Find(path)); }

OutputFile OutputFile::Replace(OutputPlace place) {
  OutputFile file(std::move(place.path_), Method::Rename);
  const std::string& path = file.path_;
  if (place.error_) throw FileErrorFor(place.error_, path);
  file.folder_ = std::move(place.folder_);
  file.name_ = std::move(place.name_);
  const platform::FolderReference folder = file.folder_.Reference();
  const FileStatus& found = place.found_;
  if (place.lookError_) {
    if (!place.lookError_.Is(Cause::NotFound)) throw FileErrorFor(place.lookError_, path);
  } else if (found.Kind == EntryKind::Folder) {
    throw FileErrorFor(SystemError::Of(Cause::IsFolder), path);
  } else if (found.Kind == EntryKind::Regular) {
    // Renaming over a file needs only the folder's permission; a file that
    // the user may not write is refused, as rewriting it in place would be.
    if (const SystemError error = platform::CheckWritable(folder, file.name_)) throw FileErrorFor(error, path);
    file.replacesExisting_ = true;
    file.oldTakeOver_ = found.TakeOverFrom;
  } else {
    // A device or a pipe cannot be swapped for a file without breaking what
    // reads from it, so it is written in place.
    file.method_ = Method::InPlace;
    if (const SystemError error = Checked(
            FileOperation::Create, [&] { return file.file_.Open(folder, file.name_, OpenMode::Overwrite); })) {
      throw FileErrorFor(error, path);
    }
    return file;
  }
  SystemError error;
  {
    // The temporary file never exists unrecorded.
    const InterruptCleanupLock lock;
    error = CreateTemporaryBeside(folder, file.name_, file.tempName_, file.file_);
    if (!error) file.interruptRecord_.RecordTemporary(lock, folder, file.tempName_);
  }
  if (error) {
    file.tempName_.clear();
    throw FileErrorFor(error, path);
  }
  if (file.replacesExisting_) {
    FileStatus created;
    if (const SystemError statusError = file.file_.Status(created)) file.Fail(statusError);
    file.newTakeOver_ = created.TakeOverFrom;
  }
  return file;
}

OutputFile OutputFile::Append(const std::string& path) {
  OutputFile file(path, Method::Append);
  if (const SystemError error = OpenFolderOf(path, file.folder_, file.name_)) throw FileErrorFor(error, path);
  const platform::FolderReference folder = file.folder_.Reference();
  // From opening the file to recording it: an interrupt finds it recorded
  // or not yet touched.
  const InterruptCleanupLock lock;
  const SystemError error = OpenForAppending(folder, file.name_, file.file_, file.createdNew_);
  if (error) throw FileErrorFor(error, path);
  FileStatus status;
  if (const SystemError statusError = Checked(FileOperation::Size, [&] { return file.file_.Status(status); })) {
    file.FailLocked(lock, statusError);
  }
  file.regularFile_ = status.Kind == EntryKind::Regular;
  file.oldLength_ = status.Size;
  file.identity_ = status.Identity;
  if (file.regularFile_) {
    file.interruptRecord_.RecordAppend(lock, file.file_.Reference(), file.oldLength_, file.createdNew_, folder,
                                       file.name_, file.identity_);
  }
  return file;
}

void OutputFile::Write(std::span<const uint8_t> bytes) {
  // The cleanup cuts a common file back through its descriptor: no write may
  // land behind the cut.
  std::optional<InterruptCleanupLock> lock;
  if (AppendsToRegularFile()) lock.emplace();
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t written = 0;
    const SystemError error =
        Checked(FileOperation::Write, [&] { return file_.Write(bytes.subspan(done), written); });
    if (error) {
      if (lock) FailLocked(*lock, error);
      Fail(error);
    }
    // A write that makes no progress means the medium takes no more.
    if (written == 0) {
      const SystemError full = SystemError::Of(Cause::DiskFull);
      if (lock) FailLocked(*lock, full);
      Fail(full);
    }
    done += written;
  }
}

void OutputFile::Commit() {
  if (method_ == Method::Rename && replacesExisting_) {
    // The new file stands in for the old one: same permissions, and the same
    // owner where that is allowed.
    // No fsync: it protects against a power cut, not a failing write, and
    // waiting for the disk made a batch replacing 1,000 outputs twenty times
    // slower.
    if (const SystemError error = file_.TakeOver(oldTakeOver_, newTakeOver_)) Fail(error);
  }
  // Closed and moved into place together with forgetting the record, so
  // that the cleanup never acts on a descriptor that was closed (and maybe
  // reused) or removes a file that is already in place.
  const InterruptCleanupLock lock;
  if (const SystemError error = CloseFile(file_)) FailLocked(lock, error);
  if (method_ == Method::Rename) {
    if (const SystemError error = Checked(FileOperation::Rename,
                                          [&] { return platform::Rename(folder_.Reference(), tempName_, name_); })) {
      FailLocked(lock, error);
    }
    tempName_.clear();
  }
  interruptRecord_.Forget(lock);
  finished_ = true;
}

void OutputFile::Fail(const SystemError& error) {
  Undo();
  throw FileErrorFor(error, path_);
}

void OutputFile::FailLocked(const InterruptCleanupLock& lock, const SystemError& error) {
  UndoLocked(lock);
  throw FileErrorFor(error, path_);
}

void OutputFile::Undo() noexcept {
  if (finished_) return;
  const InterruptCleanupLock lock;
  UndoLocked(lock);
}

void OutputFile::UndoLocked(const InterruptCleanupLock& lock) noexcept {
  if (std::exchange(finished_, true)) return;
  if (AppendsToRegularFile()) {
    // Back to the length the common file had before this input, so that it
    // never holds a half-written piece.
    if (InjectedError(FileOperation::Truncate)) {
      // Nothing more can be done for the file than trying.
    } else if (file_.IsOpen()) {
      (void)file_.Truncate(oldLength_);
    } else {
      (void)platform::Truncate(folder_.Reference(), name_, oldLength_);
    }
    if (createdNew_) (void)platform::RemoveIfStill(folder_.Reference(), name_, identity_);
  }
  if (file_.IsOpen()) (void)file_.Close();
  if (!tempName_.empty()) (void)platform::RemoveFile(folder_.Reference(), std::exchange(tempName_, std::string()));
  interruptRecord_.Forget(lock);
}

}  // namespace brasslark
