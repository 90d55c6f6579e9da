// Loaded into a program under test (LD_PRELOAD), it refuses every unnamed file (O_TMPFILE) as a
// file system without them does, so the test sees the program fall back to a named one.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int Refuse(const char* name, const char* path, int flags, va_list args) {
  const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;  // O_TMPFILE holds O_DIRECTORY's bit too
  const mode_t mode = (flags & O_CREAT) || unnamed ? va_arg(args, mode_t) : 0;
  if (unnamed) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
  return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = Refuse("open", path, flags, args);
  va_end(args);
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = Refuse("open64", path, flags, args);
  va_end(args);
  return fd;
}
