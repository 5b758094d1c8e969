/*
 * Checks how host errno values turn into DOS error codes, using one table walked row by row, with
 * no file opened and no scratch directory.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "pc/dos/dos.h"

namespace pc {
namespace {

TEST(DosErrors, ErrnoMapsToDosCodes) {
  struct Case {
    int error;
    int dos;
  };
  // Several errno values share one DOS code, so the mapping cannot be reversed: ENOSPC, EFBIG and
  // EDQUOT come out as kDosDiskFull. Zero has its own row because it must stay kDosOk, not become
  // a failure.
  const Case cases[] = {
      {0, kDosOk},
      {ENOENT, kDosFileNotFound},
      {ENOTDIR, kDosPathNotFound},
      {ENAMETOOLONG, kDosPathNotFound},
      {ELOOP, kDosPathNotFound},
      {EMFILE, kDosTooManyOpenFiles},
      {ENFILE, kDosTooManyOpenFiles},
      {EACCES, kDosAccessDenied},
      {EPERM, kDosAccessDenied},
      {EISDIR, kDosAccessDenied},
      {EEXIST, kDosAccessDenied},
      {ENOTEMPTY, kDosAccessDenied},
      {EROFS, kDosWriteProtected},
      {EBADF, kDosInvalidHandle},
      {ENOMEM, kDosNotEnoughMemory},
      {EAGAIN, kDosNotEnoughMemory},
      {ENOEXEC, kDosInvalidFormat},
      {ENXIO, kDosNotReady},
      {ENODEV, kDosNotReady},
      {ETXTBSY, kDosSharingViolation},
      {EBUSY, kDosSharingViolation},
      {ENOSPC, kDosDiskFull},
      {EFBIG, kDosDiskFull},
      {EDQUOT, kDosDiskFull},
      {EINVAL, kDosInvalidParameter},
      {EIO, kDosGeneralFailure},
      {EPROTO, kDosGeneralFailure},
  };
  for (const Case& c : cases) EXPECT_EQ(dosErrorFromErrno(c.error), c.dos) << c.error;
}

}  // namespace
}  // namespace pc
