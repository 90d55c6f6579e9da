#include "host/file_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

bool Fail(std::string& error, int err) {
  switch (err) {
    case ENOENT: error = "no such file"; break;
    case EACCES: error = "cannot be read (access denied)"; break;
    case EISDIR: error = "is a directory"; break;
    default: error = std::strerror(err);
  }
  return false;
}

// Reads until `want` bytes are in `into` or the file ends; pread for a file that seeks, so its
// offset stays put.
bool ReadUpTo(int fd, bool seekable, size_t want, std::string& into, std::string& error) {
  constexpr size_t kChunk = 1 << 16;
  while (into.size() < want) {
    const size_t at = into.size();
    const size_t n = want - at < kChunk ? want - at : kChunk;
    into.resize(at + n);
    const ssize_t r = seekable ? pread(fd, into.data() + at, n, static_cast<off_t>(at)) : read(fd, into.data() + at, n);
    if (r < 0) {
      into.resize(at);
      if (errno == EINTR) continue;
      return Fail(error, errno);
    }
    into.resize(at + static_cast<size_t>(r));
    if (r == 0) break;
  }
  return true;
}

}  // namespace

bool ReadFileStart(const std::string& path, size_t maxBytes, bool mayConsume, std::string& start, bool& more,
                   bool& seekable, std::string& error) {
  start.clear();
  more = false;
  seekable = false;
  const bool standardInput = path == "-";
  // A FIFO opened a second time would wait for a new writer: only a regular file is opened
  // without leave to consume it.
  struct stat named {};
  if (!standardInput && !mayConsume && (stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))) return true;
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  struct stat st {};
  bool ok = true;
  if (fstat(fd, &st) != 0) {
    ok = Fail(error, errno);
  } else if (S_ISDIR(st.st_mode)) {
    ok = Fail(error, EISDIR);
  } else {
    // Standard input that is a regular file is read where it stands, like any stream.
    seekable = S_ISREG(st.st_mode) && !standardInput;
    if (seekable || mayConsume) {
      ok = ReadUpTo(fd, seekable, maxBytes + 1, start, error);
      if (ok && start.size() > maxBytes) {
        more = true;
        start.resize(maxBytes);
      }
    }
  }
  if (!standardInput) close(fd);
  return ok;
}

}  // namespace host
