/*
 * Opens a name, or standard input for "-", for looking at, and turns an errno into words. On every
 * kFailed path the descriptor is already closed again, and CloseLooked leaves descriptor 0 open,
 * so callers close only after kOpened.
 */
#include "host/file_look.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

bool LookFailed(std::string& error, int err) {
  switch (err) {
    case ENOENT: error = "no such file"; break;
    case EACCES: error = "cannot be read (access denied)"; break;
    case EISDIR: error = "is a directory"; break;
    default: error = std::strerror(err);
  }
  return false;
}

LookOpen OpenToLook(const std::string& path, bool mayConsume, LookedAtFile& f, std::string& error) {
  f = LookedAtFile{};
  f.fd = -1;
  f.standardInput = path == "-";
  struct stat named {};
  // Without mayConsume, a name that stat cannot reach, even a missing one, gives kNotLooked rather
  // than an error.
  if (!f.standardInput && !mayConsume && (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)))
    return LookOpen::kNotLooked;
  const int fd = f.standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LookFailed(error, errno), LookOpen::kFailed;
  f.fd = fd;
  // A directory opens read-only without error, so it is caught here by fstat and reported with
  // EISDIR's words.
  const int err = fstat(fd, &f.st) != 0 ? errno : S_ISDIR(f.st.st_mode) ? EISDIR : 0;
  if (err == 0) return LookOpen::kOpened;
  LookFailed(error, err);
  CloseLooked(f);
  return LookOpen::kFailed;
}

void CloseLooked(const LookedAtFile& f) {
  if (f.fd >= 0 && !f.standardInput) close(f.fd);
}

}  // namespace host
