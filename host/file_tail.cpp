/*
 * Reads the last bytes of a file. A regular file is read with pread from its size minus maxBytes,
 * so no offset moves. A stream is read to its end in a buffer that is trimmed as it grows. Both
 * paths are cut to maxBytes at the end, and the descriptor goes back through CloseLooked.
 */
#include "host/file_tail.h"

#include "host/file_look.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {
namespace {

// Reads up to n bytes at offset; short only at the end of the file.
bool ReadAt(int fd, char* into, size_t n, off_t offset, size_t& got, std::string& error) {
  got = 0;
  while (got < n) {
    const ssize_t r = pread(fd, into + got, n - got, offset + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return LookFailed(error, errno);
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return true;
}

// The trim waits until the buffer passes twice maxBytes plus a chunk, so erase runs seldom. With
// maxBytes 128 it trims past 65792 bytes, back to 128, and at least maxBytes bytes always stay.
bool ReadThrough(int fd, size_t maxBytes, std::string& tail, std::string& error) {
  std::vector<char> chunk(1 << 16);
  for (;;) {
    const ssize_t r = read(fd, chunk.data(), chunk.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return LookFailed(error, errno);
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
  LookedAtFile f{};
  switch (OpenToLook(path, mayConsume, f, error)) {
    case LookOpen::kNotLooked: return true;
    case LookOpen::kFailed: return false;
    case LookOpen::kOpened: break;
  }
  bool ok = true;
  if (S_ISREG(f.st.st_mode)) {
    seekable = true;
    const off_t size = f.st.st_size;
    // With size 1000 and maxBytes 128, reading starts at 872 for 128 bytes; a shorter file is read
    // from 0.
    const off_t from = size > static_cast<off_t>(maxBytes) ? size - static_cast<off_t>(maxBytes) : 0;
    tail.resize(static_cast<size_t>(size - from));
    size_t got = 0;
    ok = ReadAt(f.fd, tail.data(), tail.size(), from, got, error);
    // If the file shrank after fstat, ReadAt stops short and tail keeps only what came.
    tail.resize(got);
  } else if (mayConsume) {
    ok = ReadThrough(f.fd, maxBytes, tail, error);
  }
  if (tail.size() > maxBytes) tail.erase(0, tail.size() - maxBytes);
  CloseLooked(f);
  return ok;
}

}  // namespace host
