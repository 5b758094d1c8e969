// The one translation of Linux errno values into DOS error codes.
#include <cerrno>

#include "pc/dos/dos.h"

namespace pc {

int dosErrorFromErrno(int error) {
  switch (error) {
    case 0: return kDosOk;
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kDosPathNotFound;
    case EMFILE:
    case ENFILE: return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return kDosAccessDenied;
    case EROFS:
      // A read-only file system is what a write-protected disk was; callers that number
      // disk hardware errors apart (write-protected, not ready, general failure) need it.
      return kDosWriteProtected;
    case EBADF: return kDosInvalidHandle;
    case ENOMEM:
    case EAGAIN: return kDosNotEnoughMemory;
    case ENOEXEC: return kDosInvalidFormat;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDosNotReady;
    case EBUSY:
    case ETXTBSY: return kDosSharingViolation;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kDosDiskFull;
    case EINVAL: return kDosInvalidParameter;
    default: return kDosGeneralFailure;  // EIO and everything without a closer DOS meaning
  }
}

}  // namespace pc
