// The DOS error numbers the PC's services answer with, and the one place a host errno becomes one.
#pragma once

#include <cstdint>

namespace pc {

// Classic DOS / run-time error numbers.
enum DosError : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidAccess = 12,
  kDosNoMoreFiles = 18,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
};

uint16_t DosErrorFromErrno(int err);

}  // namespace pc
