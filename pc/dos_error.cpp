/*
 * Turns a host errno into a DOS error number by scanning a fixed table of pairs in order; an errno
 * the table lacks falls back to access denied.
 */
#include "dos_error.h"

#include <cerrno>

namespace pc {
namespace {

struct ErrnoRow {
  int err;
  uint16_t dos;
};
// Several errnos share one DOS number: ENOSPC, EFBIG and EDQUOT all become 101.
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, kDosFileNotFound}, {ENOTDIR, kDosPathNotFound}, {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},  {EMFILE, kDosTooManyOpenFiles}, {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied}, {EPERM, kDosAccessDenied},   {EROFS, kDosAccessDenied},
    {EISDIR, kDosAccessDenied}, {EEXIST, kDosAccessDenied},  {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosNotEnoughMemory}, {ENOSPC, kDiskWriteError}, {EFBIG, kDiskWriteError},
    {EDQUOT, kDiskWriteError},  {EIO, kDiskReadError},
};

}  // namespace

uint16_t DosErrorFromErrno(int err) {
  for (const ErrnoRow& row : kErrnoTable)
    if (row.err == err) return row.dos;
  return kDosAccessDenied;
}

}  // namespace pc
