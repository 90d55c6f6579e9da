#include "host/file_tail.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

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

// Reads up to n bytes at offset; short only at the end of the file.
bool ReadAt(int fd, char* into, size_t n, off_t offset, size_t& got, std::string& error) {
  got = 0;
  while (got < n) {
    const ssize_t r = pread(fd, into + got, n - got, offset + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Fail(error, errno);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool ReadThrough(int fd, size_t maxBytes, std::string& tail, std::string& error) {
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const ssize_t r = read(fd, chunk.data(), chunk.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Fail(error, errno);
    if (r == 0) return true;
    tail.append(chunk.data(), static_cast<size_t>(r));
    if (tail.size() > 2 * maxBytes + chunk.size()) tail.erase(0, tail.size() - maxBytes);
  }
}

}  // namespace

bool ReadFileTail(const std::string& path, size_t maxBytes, bool mayConsume, std::string& tail, bool& seekable,
                  std::string& error) {
  tail.clear();
  seekable = false;
  const bool standardInput = path == "-";
  // A FIFO that was read already would wait for a new writer on opening: only a file that can
  // seek is opened a second time.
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
  } else if (S_ISREG(st.st_mode)) {
    seekable = true;
    const off_t size = st.st_size;
    const off_t from = size > static_cast<off_t>(maxBytes) ? size - static_cast<off_t>(maxBytes) : 0;
    tail.resize(static_cast<size_t>(size - from));
    size_t got = 0;
    ok = ReadAt(fd, tail.data(), tail.size(), from, got, error);
    tail.resize(got);
  } else if (mayConsume) {
    ok = ReadThrough(fd, maxBytes, tail, error);
  }
  if (tail.size() > maxBytes) tail.erase(0, tail.size() - maxBytes);
  if (!standardInput) close(fd);
  return ok;
}

}  // namespace host
