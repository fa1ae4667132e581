#include "main/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "main/core/FileError.h"
#include "main/core/FileSeam.h"

namespace brasslark {

namespace {

// Longest chain of symbolic links followed before giving up, as the kernel does.
constexpr int MaxLinkHops = 40;
// Room kept in a temporary file's name for the parts around the target's name.
constexpr std::size_t MaxNameInTemporary = 150;

// Everything up to and including the last "/"; empty for a bare name, which
// then lies in the current folder.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ReadLink(const std::string& link, const std::string& userPath) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) throw FileErrorFor(errno, userPath);
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

// What finally stands at a path once symbolic links are followed.
struct LinkTarget {
  std::string Path;
  int Error = 0;       // errno of looking at Path; ENOENT when nothing is there yet
  struct stat Info {};  // when Error is 0
};

// Follows the last part of path through symbolic links to what finally stands
// there, which may be nothing yet. A file written there replaces the link's
// target and keeps the link.
LinkTarget ResolveLinks(std::string path, const std::string& userPath) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    LinkTarget found;
    if (::lstat(path.c_str(), &found.Info) != 0) found.Error = errno;
    if (found.Error != 0 || !S_ISLNK(found.Info.st_mode)) {
      found.Path = std::move(path);
      return found;
    }
    const std::string target = ReadLink(path, userPath);
    path = !target.empty() && target.front() == '/' ? target : FolderOf(path) + target;
  }
  throw FileErrorFor(ELOOP, userPath);
}

// close() that the seam can make fail; the descriptor is released either way.
int CloseFile(int fd) {
  if (InjectedFailure(FileOperation::Close)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return ::close(fd);
}

// Creates a new, empty file beside target, under a name no one else uses, with
// the permissions a newly created file gets. Returns -1 with errno set.
int CreateTemporaryBeside(const std::string& target, std::string& temporaryPath) {
  static std::atomic<unsigned> counter{0};
  static const pid_t processId = ::getpid();
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(folder.size()).substr(0, MaxNameInTemporary);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = folder + "." + name + "." + std::to_string(processId) + "-" +
                    std::to_string(counter.fetch_add(1)) + ".tmp";
    if (InjectedFailure(FileOperation::Create)) return -1;
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSameFile(const std::string& path, const std::string& otherPath) {
  struct stat info {};
  struct stat otherInfo {};
  return ::stat(path.c_str(), &info) == 0 && ::stat(otherPath.c_str(), &otherInfo) == 0 &&
         info.st_dev == otherInfo.st_dev && info.st_ino == otherInfo.st_ino;
}

namespace {

// Non-blocking, so that a named pipe opens at once, shows size 0 and is
// turned away as too small instead of waiting for a writer. Reading a regular
// file is not affected.
int OpenForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

}  // namespace

InputFile::InputFile(std::string path) : path_(std::move(path)) {
  fd_ = InjectedFailure(FileOperation::Open) ? -1 : OpenForReading(path_);
  if (fd_ < 0) throw FileErrorFor(errno, path_);
}

std::optional<InputFile> InputFile::OpenIfExists(std::string path) {
  // Opened first and looked at afterwards, which in a batch saves a look-up
  // per file; the file system is asked again only when the opening fails.
  const int fd = InjectedFailure(FileOperation::Open) ? -1 : OpenForReading(path);
  if (fd < 0) {
    const int openError = errno;
    if (!FileExists(path)) return std::nullopt;
    throw FileErrorFor(openError, path);
  }
  std::optional<InputFile> file(std::in_place, InputFile(std::move(path), fd, -1));
  struct stat info {};
  if (InjectedFailure(FileOperation::Size) || ::fstat(fd, &info) != 0) throw FileErrorFor(errno, file->path_);
  if (S_ISDIR(info.st_mode)) return std::nullopt;
  file->size_ = info.st_size;
  return file;
}

InputFile::InputFile(std::string path, int fd, int64_t size) : path_(std::move(path)), fd_(fd), size_(size) {}

InputFile::InputFile(InputFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t InputFile::Size() const {
  if (size_ >= 0) return size_;
  struct stat info {};
  if (InjectedFailure(FileOperation::Size) || ::fstat(fd_, &info) != 0) throw FileErrorFor(errno, path_);
  return info.st_size;
}

void InputFile::ReadAt(int64_t offset, std::span<uint8_t> buffer) const {
  // A positioned read: the seek is part of every read.
  if (InjectedFailure(FileOperation::Seek)) throw FileErrorFor(errno, path_);
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = InjectedFailure(FileOperation::Read) ? -1 : ::pread(fd_, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw FileErrorFor(errno, path_);
    }
    if (got == 0) throw FileError("Read beyond end of file: " + path_);
    done += static_cast<std::size_t>(got);
  }
}

void InputFile::Close() {
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && CloseFile(fd) != 0) throw FileErrorFor(errno, path_);
}

std::string ReadWholeFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw FileErrorFor(errno, path);
  if (S_ISDIR(info.st_mode)) throw FileErrorFor(EISDIR, path);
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
      fd_(std::exchange(other.fd_, -1)),
      targetPath_(std::move(other.targetPath_)),
      tempPath_(std::exchange(other.tempPath_, std::string())),
      replacesExisting_(other.replacesExisting_),
      oldMode_(other.oldMode_),
      oldOwner_(other.oldOwner_),
      oldGroup_(other.oldGroup_),
      newMode_(other.newMode_),
      newOwner_(other.newOwner_),
      newGroup_(other.newGroup_),
      oldLength_(other.oldLength_),
      createdNew_(other.createdNew_),
      regularFile_(other.regularFile_),
      device_(other.device_),
      inode_(other.inode_),
      finished_(std::exchange(other.finished_, true)),
      interruptRecord_(std::move(other.interruptRecord_)) {}

OutputFile::~OutputFile() { Undo(); }

OutputFile OutputFile::Replace(const std::string& path) {
  OutputFile file(path, Method::Rename);
  LinkTarget target = ResolveLinks(path, path);
  file.targetPath_ = std::move(target.Path);
  const struct stat& info = target.Info;
  if (InjectedFailure(FileOperation::Size)) throw FileErrorFor(errno, path);
  if (target.Error != 0) {
    if (target.Error != ENOENT) throw FileErrorFor(target.Error, path);
  } else if (S_ISDIR(info.st_mode)) {
    throw FileErrorFor(EISDIR, path);
  } else if (S_ISREG(info.st_mode)) {
    // Renaming over a file needs only the folder's permission; a file that
    // the user may not write is refused, as rewriting it in place would be.
    if (::faccessat(AT_FDCWD, file.targetPath_.c_str(), W_OK, AT_EACCESS) != 0) throw FileErrorFor(errno, path);
    file.replacesExisting_ = true;
    file.oldMode_ = info.st_mode & 07777;
    file.oldOwner_ = info.st_uid;
    file.oldGroup_ = info.st_gid;
  } else {
    // A device or a pipe cannot be swapped for a file without breaking what
    // reads from it, so it is written in place.
    file.method_ = Method::InPlace;
    file.fd_ = InjectedFailure(FileOperation::Create) ? -1
                                                     : ::open(file.targetPath_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (file.fd_ < 0) throw FileErrorFor(errno, path);
    return file;
  }
  {
    // Held back so that the temporary file never exists unrecorded.
    InterruptsHeldBack held;
    file.fd_ = CreateTemporaryBeside(file.targetPath_, file.tempPath_);
    if (file.fd_ >= 0) file.interruptRecord_.RecordTemporary(file.tempPath_);
  }
  if (file.fd_ < 0) {
    file.tempPath_.clear();
    throw FileErrorFor(errno, path);
  }
  if (file.replacesExisting_) {
    struct stat created {};
    if (::fstat(file.fd_, &created) != 0) file.Fail(errno);
    file.newMode_ = created.st_mode & 07777;
    file.newOwner_ = created.st_uid;
    file.newGroup_ = created.st_gid;
  }
  return file;
}

OutputFile OutputFile::Append(const std::string& path) {
  OutputFile file(path, Method::Append);
  InterruptsHeldBack held;
  if (FileExists(path)) {
    file.fd_ = InjectedFailure(FileOperation::Open) ? -1 : ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  } else {
    file.fd_ = InjectedFailure(FileOperation::Create)
                   ? -1
                   : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    file.createdNew_ = file.fd_ >= 0;
  }
  if (file.fd_ < 0) throw FileErrorFor(errno, path);
  struct stat info {};
  if (InjectedFailure(FileOperation::Size) || ::fstat(file.fd_, &info) != 0) file.Fail(errno);
  file.regularFile_ = S_ISREG(info.st_mode);
  file.oldLength_ = info.st_size;
  file.device_ = info.st_dev;
  file.inode_ = info.st_ino;
  if (file.regularFile_) {
    file.interruptRecord_.RecordAppend(file.fd_, file.oldLength_, file.createdNew_, path, file.device_, file.inode_);
  }
  return file;
}

void OutputFile::Write(std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        InjectedFailure(FileOperation::Write) ? -1 : ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    // A write that makes no progress means the medium takes no more.
    if (written == 0) Fail(ENOSPC);
    done += static_cast<std::size_t>(written);
  }
}

void OutputFile::Commit() {
  if (method_ == Method::Rename && replacesExisting_) {
    // The new file stands in for the old one: same permissions, and the same
    // owner where that is allowed. Most often it was created with both
    // already, and then neither is touched. Giving a file its owner clears
    // its set-user-ID and set-group-ID bits, as it always has here, so such
    // a file still goes through it.
    if (newMode_ != oldMode_ && ::fchmod(fd_, oldMode_) != 0) Fail(errno);
    const bool setId = (oldMode_ & (S_ISUID | S_ISGID)) != 0;
    if ((setId || newOwner_ != oldOwner_ || newGroup_ != oldGroup_) && ::fchown(fd_, oldOwner_, oldGroup_) != 0) {
      // Only the superuser may give a file away; keeping our own is fine.
    }
    // No fsync: it protects against a power cut, not a failing write, and
    // waiting for the disk made a batch replacing 1,000 outputs twenty times
    // slower.
  }
  // The record names the descriptor, which is about to close; an append is
  // complete by now.
  if (method_ == Method::Append) interruptRecord_.Forget();
  const int fd = std::exchange(fd_, -1);
  if (CloseFile(fd) != 0) Fail(errno);
  if (method_ == Method::Rename) {
    if (InjectedFailure(FileOperation::Rename) || ::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) Fail(errno);
    tempPath_.clear();
  }
  interruptRecord_.Forget();
  finished_ = true;
}

void OutputFile::Fail(int errorNumber) {
  Undo();
  throw FileErrorFor(errorNumber, path_);
}

void OutputFile::Undo() noexcept {
  if (std::exchange(finished_, true)) return;
  if (method_ == Method::Append && regularFile_) {
    // Back to the length the common file had before this input, so that it
    // never holds a half-written piece.
    if (InjectedFailure(FileOperation::Truncate)) {
      // Nothing more can be done for the file than trying.
    } else if (fd_ >= 0) {
      (void)::ftruncate(fd_, oldLength_);
    } else {
      (void)::truncate(path_.c_str(), oldLength_);
    }
    struct stat info {};
    if (createdNew_ && ::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
      ::unlink(path_.c_str());
    }
  }
  if (method_ == Method::Append) interruptRecord_.Forget();
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!tempPath_.empty()) ::unlink(std::exchange(tempPath_, std::string()).c_str());
  interruptRecord_.Forget();
}

}  // namespace brasslark
