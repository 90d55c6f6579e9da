#include "host/file_start.h"

#include "host/file_look.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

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
      return LookFailed(error, errno);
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
  LookedAtFile f{};
  switch (OpenToLook(path, mayConsume, f, error)) {
    case LookOpen::kNotLooked: return true;
    case LookOpen::kFailed: return false;
    case LookOpen::kOpened: break;
  }
  // Standard input that is a regular file is read where it stands, like any stream.
  seekable = S_ISREG(f.st.st_mode) && !f.standardInput;
  bool ok = true;
  if (seekable || mayConsume) {
    ok = ReadUpTo(f.fd, seekable, maxBytes + 1, start, error);
    if (ok && start.size() > maxBytes) {
      more = true;
      start.resize(maxBytes);
    }
  }
  CloseLooked(f);
  return ok;
}

}  // namespace host
