/*
 * Maps a host errno to one of the program's fault codes and throws faults as exceptions carrying
 * line, code and text.
 */
#include "platform/host/fault.h"

#include <cerrno>

namespace platform {

int faultfromerrno(int err) {
  switch (err) {
    case ENOENT:
      return kFaultPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kFaultDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kFaultPermission;
    case ENAMETOOLONG:
    case EINVAL:
      return kFaultBadFileName;
    case EIO:
      return kFaultDeviceIO;
    case EISDIR:
    case ENOTDIR:
    case EBUSY:
    case ETXTBSY:
      return kFaultPathAccess;
    // An unlisted errno ends up like EIO, so a value needing its own code must get a case above.
    default:
      return kFaultDeviceIO;
  }
}

void raisefault(int line, int code, const std::string& what) { throw fault{line, code, what}; }

}  // namespace platform
