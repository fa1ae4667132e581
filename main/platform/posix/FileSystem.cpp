#include "main/platform/FileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brasslark::platform {

namespace {

int Descriptor(std::intptr_t native) { return static_cast<int>(native); }

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISDIR(mode)) return EntryKind::Folder;
  if (S_ISLNK(mode)) return EntryKind::SymbolicLink;
  return EntryKind::Other;
}

// DT_UNKNOWN, on a file system whose listing does not tell, is Other too.
EntryKind ListedKind(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::Regular;
    case DT_DIR:
      return EntryKind::Folder;
    case DT_LNK:
      return EntryKind::SymbolicLink;
    default:
      return EntryKind::Other;
  }
}

}  // namespace

// On POSIX a file takes over its permission bits, its user and its group.
struct NativeTakeOver {
  static TakeOverToken From(const struct stat& info) {
    TakeOverToken token;
    token.native_[0] = info.st_mode & 07777;
    token.native_[1] = info.st_uid;
    token.native_[2] = info.st_gid;
    return token;
  }
  static mode_t Permissions(const TakeOverToken& token) { return static_cast<mode_t>(token.native_[0]); }
  static uid_t User(const TakeOverToken& token) { return static_cast<uid_t>(token.native_[1]); }
  static gid_t Group(const TakeOverToken& token) { return static_cast<gid_t>(token.native_[2]); }
};

namespace {

FileStatus StatusFrom(const struct stat& info) {
  FileStatus status;
  status.Kind = KindOf(info.st_mode);
  status.Size = info.st_size;
  status.Identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  status.TakeOverFrom = NativeTakeOver::From(info);
  return status;
}

// The error of the call that just failed.
SystemError LastError() { return SystemError::FromSystemCode(errno); }

SystemError ErrorOf(int result) { return result == 0 ? SystemError() : LastError(); }

// Every file is opened so that a program started from here does not inherit it.
int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      // Non-blocking, so that a named pipe opens at once; reading a regular
      // file is not affected.
      return O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    case OpenMode::CreateNew:
      return O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    case OpenMode::Overwrite:
      return O_WRONLY | O_TRUNC | O_CLOEXEC;
    case OpenMode::Append:
      return O_WRONLY | O_APPEND | O_CLOEXEC;
  }
  return O_RDONLY | O_CLOEXEC;
}

}  // namespace

struct NativeFolder {
  static int Descriptor(FolderReference folder) { return static_cast<int>(folder.native_); }
  static FolderReference Current() { return FolderReference(AT_FDCWD); }
};

namespace {

int Descriptor(FolderReference folder) { return NativeFolder::Descriptor(folder); }
FolderReference CurrentFolder() { return NativeFolder::Current(); }

SystemError StatusAt(int folder, const std::string& path, int flags, FileStatus& status) {
  struct stat info {};
  if (::fstatat(folder, path.c_str(), &info, flags) != 0) return LastError();
  status = StatusFrom(info);
  return {};
}

// A folder is opened only to name files in it: where the system can, without
// asking to read its entries, so a folder that may be written but not listed
// serves all the same.
#ifdef O_PATH
constexpr int FolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

void OwnedHandle::Reset(std::intptr_t native) {
  if (IsOpen()) ::close(Descriptor(native_));
  native_ = native;
}

SystemError FolderHandle::Open(const std::string& path) {
  return Open(CurrentFolder(), path.empty() ? std::string(".") : path);
}

SystemError FolderHandle::Open(FolderReference base, const std::string& path) {
  handle_.Reset();
  const int fd = ::openat(Descriptor(base), path.c_str(), FolderFlags);
  if (fd < 0) return LastError();
  handle_.Reset(fd);
  return {};
}

SystemError StatusOf(const std::string& path, FileStatus& status) { return StatusAt(AT_FDCWD, path, 0, status); }

SystemError StatusOf(FolderReference folder, const std::string& path, FileStatus& status) {
  return StatusAt(Descriptor(folder), path, 0, status);
}

SystemError LinkStatusOf(FolderReference folder, const std::string& path, FileStatus& status) {
  return StatusAt(Descriptor(folder), path, AT_SYMLINK_NOFOLLOW, status);
}

SystemError ReadLink(FolderReference folder, const std::string& path, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlinkat(Descriptor(folder), path.c_str(), buffer.data(), buffer.size());
    if (length < 0) return LastError();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(length));
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

SystemError CheckWritable(FolderReference folder, const std::string& path) {
  // The effective user, as opening the file for writing would be judged.
  return ErrorOf(::faccessat(Descriptor(folder), path.c_str(), W_OK, AT_EACCESS));
}

SystemError Rename(FolderReference folder, const std::string& from, const std::string& to) {
  return ErrorOf(::renameat(Descriptor(folder), from.c_str(), Descriptor(folder), to.c_str()));
}

SystemError RemoveFile(FolderReference folder, const std::string& path) {
  return ErrorOf(::unlinkat(Descriptor(folder), path.c_str(), 0));
}

SystemError RemoveIfStill(FolderReference folder, const std::string& path, const FileIdentity& identity) {
  FileStatus status;
  if (const SystemError error = LinkStatusOf(folder, path, status)) return error;
  return status.Identity == identity ? RemoveFile(folder, path) : SystemError();
}

SystemError Truncate(FolderReference folder, const std::string& path, int64_t length) {
  FileHandle file;
  if (const SystemError error = file.Open(folder, path, OpenMode::Append)) return error;
  if (const SystemError error = file.Truncate(length)) return error;
  return file.Close();
}

SystemError ListFolder(const std::string& path, const std::function<void(const char* name, EntryKind kind)>& each) {
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return LastError();
  SystemError error;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      error = SystemError::FromSystemCode(errno);
      break;
    }
    each(entry->d_name, ListedKind(entry->d_type));
  }
  ::closedir(folder);
  return error;
}

SystemError OpenFileReference::Truncate(int64_t length) const {
  return ErrorOf(::ftruncate(Descriptor(native_), static_cast<off_t>(length)));
}

SystemError FileHandle::Open(const std::string& path, OpenMode mode) {
  return Open(CurrentFolder(), path, mode);
}

SystemError FileHandle::Open(FolderReference folder, const std::string& path, OpenMode mode) {
  handle_.Reset();
  const int fd = ::openat(Descriptor(folder), path.c_str(), OpenFlags(mode), 0666);
  if (fd < 0) return LastError();
  handle_.Reset(fd);
  // O_APPEND already sends every write to the end.
  appends_ = mode == OpenMode::Append;
  return {};
}

SystemError FileHandle::Status(FileStatus& status) const {
  struct stat info {};
  if (::fstat(Descriptor(handle_.Native()), &info) != 0) return LastError();
  status = StatusFrom(info);
  return {};
}

SystemError FileHandle::ReadAt(int64_t offset, std::span<uint8_t> buffer, std::size_t& got) const {
  for (;;) {
    const ssize_t read =
        ::pread(Descriptor(handle_.Native()), buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (read >= 0) {
      got = static_cast<std::size_t>(read);
      return {};
    }
    if (errno != EINTR) return LastError();
  }
}

SystemError FileHandle::Write(std::span<const uint8_t> bytes, std::size_t& written) {
  for (;;) {
    const ssize_t wrote = ::write(Descriptor(handle_.Native()), bytes.data(), bytes.size());
    if (wrote >= 0) {
      written = static_cast<std::size_t>(wrote);
      return {};
    }
    if (errno != EINTR) return LastError();
  }
}

SystemError FileHandle::Truncate(int64_t length) const { return Reference().Truncate(length); }

SystemError FileHandle::TakeOver(const TakeOverToken& wanted, const TakeOverToken& asCreated) {
  const int fd = Descriptor(handle_.Native());
  const mode_t permissions = NativeTakeOver::Permissions(wanted);
  // Most often the file was created with both already, and then neither is
  // touched.
  if (NativeTakeOver::Permissions(asCreated) != permissions && ::fchmod(fd, permissions) != 0) return LastError();
  // Giving a file its owner clears its set-user-ID and set-group-ID bits, as
  // it always has here, so such a file still goes through it.
  const bool setId = (permissions & (S_ISUID | S_ISGID)) != 0;
  const uid_t user = NativeTakeOver::User(wanted);
  const gid_t group = NativeTakeOver::Group(wanted);
  if ((setId || NativeTakeOver::User(asCreated) != user || NativeTakeOver::Group(asCreated) != group) &&
      ::fchown(fd, user, group) != 0) {
    // Only the superuser may give a file away; keeping our own is fine.
  }
  return {};
}

SystemError FileHandle::Close() {
  const int fd = Descriptor(handle_.Release());
  return ErrorOf(::close(fd));
}

}  // namespace brasslark::platform
