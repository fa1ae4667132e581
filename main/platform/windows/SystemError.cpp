/*
 * Turns Windows error numbers into the causes the program decides by, and back into text for
 * people. An error starts either from a system code, which is sorted into a cause, or from a cause
 * the program found itself, which is given a typical code. Both ways the cause and the number are
 * kept together, so the wording later comes from the number alone.
 */
#include "main/platform/SystemError.h"

#include <windows.h>

#include "main/platform/windows/WideText.h"

// Codes that mingw-w64's headers leave out.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace brasslark::platform {

namespace {

// The one place where Windows' error codes (GetLastError's, and NTSTATUS
// values through RtlNtStatusToDosError) become causes.
Cause CauseOf(int code) {
  // Callers pass GetLastError's unsigned value through an int; the cast back restores it before
  // comparing.
  switch (static_cast<DWORD>(code)) {
    case ERROR_SUCCESS:
      return Cause::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:  // a file where a folder was named
      return Cause::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:  // held open by another program
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return Cause::AccessDenied;
    case ERROR_DIRECTORY_NOT_SUPPORTED:
      return Cause::IsFolder;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Cause::AlreadyExists;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_QUOTA_EXCEEDED:
    case ERROR_FILE_TOO_LARGE:
      return Cause::DiskFull;
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_STOPPED_ON_SYMLINK:
      return Cause::TooManyLinks;
    case ERROR_FILENAME_EXCED_RANGE:
      return Cause::NameTooLong;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return Cause::DeviceFailure;
    case ERROR_OPERATION_ABORTED:
      return Cause::Interrupted;
    // The cause is vague here, but the number is kept, so Words can still ask the system for its
    // exact message.
    default:
      return Cause::Other;
  }
}

// Picks one code for each cause, and CauseOf must sort that code back to the same cause:
// TooManyLinks gives ERROR_CANT_RESOLVE_FILENAME, which CauseOf reads as TooManyLinks again. Keep
// the two switches in step when adding a cause.
DWORD CodeOf(Cause cause) {
  switch (cause) {
    case Cause::None:
      return ERROR_SUCCESS;
    case Cause::NotFound:
      return ERROR_FILE_NOT_FOUND;
    case Cause::AccessDenied:
      return ERROR_ACCESS_DENIED;
    case Cause::IsFolder:
      return ERROR_DIRECTORY_NOT_SUPPORTED;
    case Cause::AlreadyExists:
      return ERROR_FILE_EXISTS;
    case Cause::DiskFull:
      return ERROR_DISK_FULL;
    case Cause::TooManyLinks:
      return ERROR_CANT_RESOLVE_FILENAME;
    case Cause::NameTooLong:
      return ERROR_FILENAME_EXCED_RANGE;
    case Cause::DeviceFailure:
      return ERROR_IO_DEVICE;
    case Cause::Interrupted:
      return ERROR_OPERATION_ABORTED;
    case Cause::Other:
      break;
  }
  // CauseOf doesn't list this code, so it too comes back as Other.
  return ERROR_INVALID_FUNCTION;
}

}  // namespace

// Codes that share a cause keep their own words: a sharing violation (32) and a denied access (5)
// are both AccessDenied, yet read differently.
SystemError SystemError::FromSystemCode(int code) { return SystemError(CauseOf(code), code); }

SystemError SystemError::Of(Cause cause) { return SystemError(cause, static_cast<int>(CodeOf(cause))); }

std::string SystemError::Words() const {
  wchar_t* text = nullptr;
  // In English, as the rest of the program speaks, where the system has it.
  DWORD length = 0;
  for (const WORD language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)}) {
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in the pointer,
    // hence the cast; LocalFree must release it. IGNORE_INSERTS leaves marks such as %1 as they
    // stand, since no arguments are passed for them.
    length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                              nullptr, static_cast<DWORD>(code_), language, reinterpret_cast<wchar_t*>(&text), 0,
                              nullptr);
    if (length != 0) break;
  }
  // Must come before the copy below: when both languages fail, no text was allocated.
  if (length == 0) return "Unknown error " + std::to_string(code_);
  std::wstring words(text, length);
  ::LocalFree(text);
  // The system's text ends its line, which a log line does itself.
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) words.pop_back();
  return Utf8FromWide(words);
}

}  // namespace brasslark::platform
