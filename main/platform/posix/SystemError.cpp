/*
 * Sorts errno values into causes and picks one errno value for each cause. An error keeps the code
 * it was made from, so EACCES and EPERM are both AccessDenied yet compare unequal. One made from a
 * cause gets its code first, then takes the same path.
 */
#include "main/platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace brasslark::platform {

namespace {

// The one place where errno values become causes.
Cause CauseOf(int code) {
  switch (code) {
    case 0:
      return Cause::None;
    case ENOENT:
    case ENOTDIR:
      return Cause::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return Cause::AccessDenied;
    case EISDIR:
      return Cause::IsFolder;
    case EEXIST:
      return Cause::AlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Cause::DiskFull;
    case ELOOP:
      return Cause::TooManyLinks;
    case ENAMETOOLONG:
      return Cause::NameTooLong;
    case EIO:
      return Cause::DeviceFailure;
    case EINTR:
      return Cause::Interrupted;
    default:
      return Cause::Other;
  }
}

// CauseOf must turn each code chosen here back into the same cause, or Of would report another
// one.
int CodeOf(Cause cause) {
  switch (cause) {
    case Cause::None:
      return 0;
    case Cause::NotFound:
      return ENOENT;
    case Cause::AccessDenied:
      return EACCES;
    case Cause::IsFolder:
      return EISDIR;
    case Cause::AlreadyExists:
      return EEXIST;
    case Cause::DiskFull:
      return ENOSPC;
    case Cause::TooManyLinks:
      return ELOOP;
    case Cause::NameTooLong:
      return ENAMETOOLONG;
    case Cause::DeviceFailure:
      return EIO;
    case Cause::Interrupted:
      return EINTR;
    case Cause::Other:
      break;
  }
  // CauseOf does not list EINVAL, so Of(Cause::Other) still comes out as Other.
  return EINVAL;
}

}  // namespace

SystemError SystemError::FromSystemCode(int code) { return SystemError(CauseOf(code), code); }

SystemError SystemError::Of(Cause cause) { return FromSystemCode(CodeOf(cause)); }

// Copied at once, as a later strerror call may overwrite the text.
std::string SystemError::Words() const { return std::strerror(code_); }

}  // namespace brasslark::platform
