#include "main/platform/FileSystem.h"

// Files on Windows through the NT calls beneath the Win32 ones: NtCreateFile
// opens a name relative to an open folder's handle (its RootDirectory), as
// the POSIX *at calls do, so that what is done in a folder stays in that
// folder wherever it is moved meanwhile; a path is opened as the NT name
// "\??\C:\...", which has no 260-character limit. Every file is opened with
// FILE_SHARE_DELETE, so that a file this program reads or writes can still
// be renamed over or removed, as on POSIX.

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "main/platform/windows/WideText.h"

namespace brasslark::platform {

namespace {

// Longest path an NT name holds (its length is counted in 16-bit bytes), and
// longest name of one file or folder that NTFS and FAT keep.
constexpr std::size_t MaxPathCharacters = 32767;
constexpr std::size_t MaxNameCharacters = 255;

constexpr ULONG ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What FSCTL_GET_REPARSE_POINT gives for a symbolic link (the driver kit's
// REPARSE_DATA_BUFFER, which the user-mode headers leave out).
struct SymbolicLinkReparse {
  ULONG ReparseTag;
  USHORT ReparseDataLength;
  USHORT Reserved;
  USHORT SubstituteNameOffset;
  USHORT SubstituteNameLength;
  USHORT PrintNameOffset;
  USHORT PrintNameLength;
  ULONG Flags;
  WCHAR PathBuffer[1];
};

HANDLE AsHandle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

SystemError LastError() { return SystemError::FromSystemCode(static_cast<int>(::GetLastError())); }
SystemError FromStatus(NTSTATUS status) {
  return SystemError::FromSystemCode(static_cast<int>(::RtlNtStatusToDosError(status)));
}

bool IsAbsolute(std::wstring_view path) {
  if (!path.empty() && (path[0] == L'\\')) return true;
  return path.size() >= 2 && path[1] == L':';
}

// Windows keeps no name longer than 255 characters, and tells such a name as
// not found; the user is told it is too long.
bool HasTooLongName(std::wstring_view path) {
  std::size_t run = 0;
  for (wchar_t c : path) {
    run = c == L'\\' ? 0 : run + 1;
    if (run > MaxNameCharacters) return true;
  }
  return false;
}

// A path as Windows names it: "/" as "\", from the current folder when
// relative, "." and ".." taken away.
SystemError FullPath(const std::string& path, std::wstring& full) {
  std::wstring wide = WideFromUtf8(path.empty() ? std::string(".") : path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.size() > MaxPathCharacters || HasTooLongName(wide)) return SystemError::Of(Cause::NameTooLong);
  if (wide.starts_with(L"\\\\?\\")) {
    full = wide;
    return {};
  }
  const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return LastError();
  full.assign(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return LastError();
  full.resize(length);
  return {};
}

// The NT name of a full path: "\??\C:\..." or "\??\UNC\server\share\...".
std::wstring NtName(const std::wstring& full) {
  if (full.starts_with(L"\\\\?\\")) return L"\\??\\" + full.substr(4);
  if (full.starts_with(L"\\\\")) return L"\\??\\UNC\\" + full.substr(2);
  return L"\\??\\" + full;
}

bool HasDotParts(std::wstring_view name) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find(L'\\', start);
    const std::wstring_view part = name.substr(start, end == std::wstring_view::npos ? name.npos : end - start);
    if (part == L"." || part == L"..") return true;
    if (end == std::wstring_view::npos) return false;
    start = end + 1;
  }
}

struct OpenRequest {
  ACCESS_MASK Access = 0;
  ULONG Disposition = FILE_OPEN;
  ULONG Options = 0;
};

SystemError OpenNt(HANDLE root, const std::wstring& name, const OpenRequest& request, HANDLE& handle) {
  if (name.size() * sizeof(wchar_t) > 0xFFFE) return SystemError::Of(Cause::NameTooLong);
  UNICODE_STRING text;
  text.Buffer = const_cast<wchar_t*>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, root, nullptr);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      ::NtCreateFile(&handle, request.Access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, ShareAll,
                     request.Disposition, request.Options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (!NT_SUCCESS(status)) {
    handle = INVALID_HANDLE_VALUE;
    return FromStatus(status);
  }
  return {};
}

// The full path of an open folder, for the one case NT cannot open relative
// to a folder: a name with "." or ".." in it (a link's target). Not proof
// against the folder moving meanwhile, which the relative open is.
SystemError FolderPath(HANDLE folder, std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(folder, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return LastError();
    if (length < buffer.size()) {
      path.assign(buffer.data(), length);
      return {};
    }
    buffer.resize(length + 1);
  }
}

}  // namespace

struct NativeFolder {
  static HANDLE Handle(FolderReference folder) { return AsHandle(folder.native_); }
};

// On Windows a replacing file takes over the old file's attributes that the
// user sets (hidden, system, not indexed); who may use it follows the
// folder's permissions, as for any new file there.
struct NativeTakeOver {
  static constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  static TakeOverToken From(DWORD attributes) {
    TakeOverToken token;
    token.native_[0] = attributes & Kept;
    return token;
  }
  static DWORD Attributes(const TakeOverToken& token) { return static_cast<DWORD>(token.native_[0]); }
};

namespace {

// Opens name relative to folder (a path when name is absolute), as the
// request says. "." is the folder itself.
SystemError OpenAt(FolderReference folder, const std::string& name, const OpenRequest& request, HANDLE& handle) {
  std::wstring wide = WideFromUtf8(name);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  const HANDLE root = NativeFolder::Handle(folder);
  if (!IsAbsolute(wide) && root != INVALID_HANDLE_VALUE) {
    if (wide.size() > MaxPathCharacters || HasTooLongName(wide)) return SystemError::Of(Cause::NameTooLong);
    if (wide == L".") return OpenNt(root, L"", request, handle);
    if (!HasDotParts(wide)) return OpenNt(root, wide, request, handle);
    std::wstring folderPath;
    if (const SystemError error = FolderPath(root, folderPath)) return error;
    wide = folderPath + L"\\" + wide;
  }
  std::wstring full;
  if (const SystemError error = FullPath(Utf8FromWide(wide), full)) return error;
  return OpenNt(nullptr, NtName(full), request, handle);
}

SystemError OpenPath(const std::string& path, const OpenRequest& request, HANDLE& handle) {
  std::wstring full;
  if (const SystemError error = FullPath(path, full)) return error;
  return OpenNt(nullptr, NtName(full), request, handle);
}

// Closes the handle when it goes.
struct ScopedHandle {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  ~ScopedHandle() {
    if (Handle != INVALID_HANDLE_VALUE) ::CloseHandle(Handle);
  }
};

bool IsSymbolicLink(HANDLE handle, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return ::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
         tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
}

SystemError StatusOfHandle(HANDLE handle, FileStatus& status, bool linkItself) {
  status = FileStatus();
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    // A console, a pipe, the NUL device: written as they are.
    status.Kind = EntryKind::Other;
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return LastError();
  if (linkItself && IsSymbolicLink(handle, info.dwFileAttributes)) {
    status.Kind = EntryKind::SymbolicLink;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.Kind = EntryKind::Folder;
  } else {
    status.Kind = EntryKind::Regular;
  }
  status.Size = static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  status.Identity = {info.dwVolumeSerialNumber,
                     (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  status.TakeOverFrom = NativeTakeOver::From(info.dwFileAttributes);
  return {};
}

// For looking at what stands at a path: folders open too.
constexpr OpenRequest LookRequest{FILE_READ_ATTRIBUTES, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT};

SystemError LookAt(FolderReference folder, const std::string& path, FileStatus& status, bool linkItself) {
  ScopedHandle file;
  OpenRequest request = LookRequest;
  if (linkItself) request.Options |= FILE_OPEN_REPARSE_POINT;
  if (const SystemError error = OpenAt(folder, path, request, file.Handle)) return error;
  return StatusOfHandle(file.Handle, status, linkItself);
}

SystemError SetInformation(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* information, DWORD size) {
  return ::SetFileInformationByHandle(handle, kind, information, size) ? SystemError() : LastError();
}

SystemError TruncateHandle(HANDLE handle, int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetInformation(handle, FileEndOfFileInfo, &end, sizeof end);
}

SystemError DeleteHandle(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetInformation(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

constexpr OpenRequest DeleteRequest{DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                                    FILE_OPEN_REPARSE_POINT | FILE_NON_DIRECTORY_FILE};

OpenRequest RequestFor(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      // Folders open too, and then tell what they are.
      return {GENERIC_READ, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT};
    case OpenMode::CreateNew:
      return {GENERIC_WRITE | GENERIC_READ | DELETE, FILE_CREATE, FILE_NON_DIRECTORY_FILE};
    case OpenMode::Overwrite:
      return {GENERIC_WRITE, FILE_OPEN, FILE_NON_DIRECTORY_FILE};
    case OpenMode::Append:
      return {GENERIC_WRITE | GENERIC_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE};
  }
  return {GENERIC_READ, FILE_OPEN, 0};
}

}  // namespace

void OwnedHandle::Reset(std::intptr_t native) {
  if (IsOpen()) ::CloseHandle(AsHandle(native_));
  native_ = native;
}

SystemError FolderHandle::Open(const std::string& path) {
  handle_.Reset();
  HANDLE handle = INVALID_HANDLE_VALUE;
  const OpenRequest request{FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                            FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT};
  if (const SystemError error = OpenPath(path, request, handle)) return error;
  handle_.Reset(Stored(handle));
  return {};
}

SystemError FolderHandle::Open(FolderReference base, const std::string& path) {
  handle_.Reset();
  HANDLE handle = INVALID_HANDLE_VALUE;
  const OpenRequest request{FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                            FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT};
  if (const SystemError error = OpenAt(base, path, request, handle)) return error;
  handle_.Reset(Stored(handle));
  return {};
}

SystemError StatusOf(const std::string& path, FileStatus& status) {
  ScopedHandle file;
  if (const SystemError error = OpenPath(path, LookRequest, file.Handle)) return error;
  return StatusOfHandle(file.Handle, status, false);
}

SystemError StatusOf(FolderReference folder, const std::string& path, FileStatus& status) {
  return LookAt(folder, path, status, false);
}

SystemError LinkStatusOf(FolderReference folder, const std::string& path, FileStatus& status) {
  return LookAt(folder, path, status, true);
}

SystemError ReadLink(FolderReference folder, const std::string& path, std::string& target) {
  ScopedHandle link;
  if (const SystemError error =
          OpenAt(folder, path, {FILE_READ_ATTRIBUTES, FILE_OPEN, FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT},
                 link.Handle)) {
    return error;
  }
  std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  if (!::DeviceIoControl(link.Handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &got, nullptr)) {
    return LastError();
  }
  const auto* data = reinterpret_cast<const SymbolicLinkReparse*>(buffer.data());
  if (data->ReparseTag != IO_REPARSE_TAG_SYMLINK) return SystemError::Of(Cause::Other);
  const wchar_t* names = data->PathBuffer;
  std::wstring_view printed(names + data->PrintNameOffset / sizeof(wchar_t), data->PrintNameLength / sizeof(wchar_t));
  std::wstring_view substitute(names + data->SubstituteNameOffset / sizeof(wchar_t),
                               data->SubstituteNameLength / sizeof(wchar_t));
  // The name shown to users, else the system's own without its "\??\".
  std::wstring_view chosen = printed.empty() ? substitute : printed;
  if (chosen.starts_with(L"\\??\\")) chosen.remove_prefix(4);
  target = Utf8FromWide(chosen);
  return {};
}

SystemError CheckWritable(FolderReference folder, const std::string& path) {
  // Opened for writing and closed at once, which changes nothing: refused as
  // a write would be (a read-only file, permissions, another program's lock).
  ScopedHandle file;
  return OpenAt(folder, path, {FILE_WRITE_DATA, FILE_OPEN, FILE_NON_DIRECTORY_FILE}, file.Handle);
}

// The NT form of a rename, which names the folder the new name is in by its
// handle (FILE_RENAME_INFORMATION).
struct RenameInformation {
  BOOLEAN ReplaceIfExists;
  HANDLE RootDirectory;
  ULONG FileNameLength;
  WCHAR FileName[1];
};

SystemError Rename(FolderReference folder, const std::string& from, const std::string& to) {
  ScopedHandle file;
  if (const SystemError error = OpenAt(folder, from, DeleteRequest, file.Handle)) return error;
  const std::wstring name = WideFromUtf8(to);
  std::vector<unsigned char> buffer(sizeof(RenameInformation) + name.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<RenameInformation*>(buffer.data());
  // Replaces a file of that name in one step, in the same open folder.
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = NativeFolder::Handle(folder);
  rename->FileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::memcpy(rename->FileName, name.data(), name.size() * sizeof(wchar_t));
  IO_STATUS_BLOCK io{};
  const NTSTATUS status = ::NtSetInformationFile(file.Handle, &io, rename, static_cast<ULONG>(buffer.size()),
                                                 static_cast<FILE_INFORMATION_CLASS>(FileRenameInformation));
  return NT_SUCCESS(status) ? SystemError() : FromStatus(status);
}

SystemError RemoveFile(FolderReference folder, const std::string& path) {
  ScopedHandle file;
  if (const SystemError error = OpenAt(folder, path, DeleteRequest, file.Handle)) return error;
  return DeleteHandle(file.Handle);
}

SystemError RemoveIfStill(FolderReference folder, const std::string& path, const FileIdentity& identity) {
  // The file is looked at through the very handle that removes it, so no
  // other file can take its place in between.
  ScopedHandle file;
  if (const SystemError error = OpenAt(folder, path, DeleteRequest, file.Handle)) return error;
  FileStatus status;
  if (const SystemError error = StatusOfHandle(file.Handle, status, true)) return error;
  return status.Identity == identity ? DeleteHandle(file.Handle) : SystemError();
}

SystemError Truncate(FolderReference folder, const std::string& path, int64_t length) {
  ScopedHandle file;
  if (const SystemError error = OpenAt(folder, path, {FILE_WRITE_DATA, FILE_OPEN, FILE_NON_DIRECTORY_FILE},
                                       file.Handle)) {
    return error;
  }
  return TruncateHandle(file.Handle, length);
}

SystemError ListFolder(const std::string& path, const std::function<void(const char* name, EntryKind kind)>& each) {
  std::wstring full;
  if (const SystemError error = FullPath(path, full)) return error;
  if (!full.starts_with(L"\\\\?\\")) full = full.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  if (!full.ends_with(L'\\')) full += L'\\';
  full += L'*';
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileExW(full.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // A folder with nothing in it, not even "." (a drive's top folder).
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return {};
    return LastError();
  }
  SystemError error;
  do {
    EntryKind kind = EntryKind::Regular;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && found.dwReserved0 == IO_REPARSE_TAG_SYMLINK) {
      kind = EntryKind::SymbolicLink;
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      kind = EntryKind::Folder;
    }
    each(Utf8FromWide(found.cFileName).c_str(), kind);
  } while (::FindNextFileW(search, &found));
  if (::GetLastError() != ERROR_NO_MORE_FILES) error = LastError();
  ::FindClose(search);
  return error;
}

SystemError OpenFileReference::Truncate(int64_t length) const { return TruncateHandle(AsHandle(native_), length); }

SystemError FileHandle::Open(const std::string& path, OpenMode mode) {
  handle_.Reset();
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const SystemError error = OpenPath(path, RequestFor(mode), handle)) return error;
  handle_.Reset(Stored(handle));
  appends_ = mode == OpenMode::Append;
  return {};
}

SystemError FileHandle::Open(FolderReference folder, const std::string& path, OpenMode mode) {
  handle_.Reset();
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const SystemError error = OpenAt(folder, path, RequestFor(mode), handle)) return error;
  handle_.Reset(Stored(handle));
  appends_ = mode == OpenMode::Append;
  if (mode == OpenMode::Overwrite && ::GetFileType(handle) == FILE_TYPE_DISK) {
    // Emptied as a POSIX open with O_TRUNC empties it; a device has nothing
    // to empty.
    if (const SystemError error = TruncateHandle(handle, 0)) {
      handle_.Reset();
      return error;
    }
  }
  return {};
}

SystemError FileHandle::Status(FileStatus& status) const { return StatusOfHandle(AsHandle(handle_.Native()), status, false); }

SystemError FileHandle::ReadAt(int64_t offset, std::span<uint8_t> buffer, std::size_t& got) const {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
  DWORD read = 0;
  if (!::ReadFile(AsHandle(handle_.Native()), buffer.data(), wanted, &read, &at)) {
    if (::GetLastError() != ERROR_HANDLE_EOF) return LastError();
    read = 0;
  }
  got = read;
  return {};
}

SystemError FileHandle::Write(std::span<const uint8_t> bytes, std::size_t& written) {
  // A common file's every write goes to its end, as FILE_APPEND_DATA alone
  // would do; the handle also writes its data, to cut it back on failure.
  OVERLAPPED atEnd{};
  atEnd.Offset = 0xFFFFFFFFu;
  atEnd.OffsetHigh = 0xFFFFFFFFu;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
  DWORD wrote = 0;
  if (!::WriteFile(AsHandle(handle_.Native()), bytes.data(), wanted, &wrote, appends_ ? &atEnd : nullptr)) {
    return LastError();
  }
  written = wrote;
  return {};
}

SystemError FileHandle::Truncate(int64_t length) const { return Reference().Truncate(length); }

SystemError FileHandle::TakeOver(const TakeOverToken& wanted, const TakeOverToken& asCreated) {
  const DWORD kept = NativeTakeOver::Attributes(wanted);
  if (kept == NativeTakeOver::Attributes(asCreated)) return {};
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(AsHandle(handle_.Native()), FileBasicInfo, &basic, sizeof basic)) {
    return LastError();
  }
  // Times of 0 stay as they are.
  basic.CreationTime.QuadPart = 0;
  basic.LastAccessTime.QuadPart = 0;
  basic.LastWriteTime.QuadPart = 0;
  basic.ChangeTime.QuadPart = 0;
  basic.FileAttributes = (basic.FileAttributes & ~NativeTakeOver::Kept) | kept;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetInformation(AsHandle(handle_.Native()), FileBasicInfo, &basic, sizeof basic);
}

SystemError FileHandle::Close() {
  const HANDLE handle = AsHandle(handle_.Release());
  return ::CloseHandle(handle) ? SystemError() : LastError();
}

}  // namespace brasslark::platform
