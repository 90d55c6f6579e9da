/*
 * Reads names split by a delimiter byte from a file or standard input. NextName buffers 4096-byte
 * reads and returns one name per call, skipping empty ones. CloseNameList closes only a descriptor
 * that OpenNameList opened.
 */
#include "host/name_list.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/stop_signals.h"

namespace host {

bool OpenNameList(const std::string& path, char delimiter, NameList& list, std::string& error) {
  list = NameList{-1, false, delimiter, false, {}};
  if (path == "-") {
    list.fd = STDIN_FILENO;
    return true;
  }
  int fd;
  while ((fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    error = "is a directory";
    return false;
  }
  list.fd = fd;
  list.ownsFd = true;
  return true;
}

bool NextName(NameList& list, std::string& name, std::string& error) {
  for (;;) {
    const size_t end = list.buffer.find(list.delimiter);
    if (end != std::string::npos) {
      name.assign(list.buffer, 0, end);
      list.buffer.erase(0, end + 1);
      if (name.empty()) continue;
      return true;
    }
    // With no delimiter in more than PATH_MAX buffered bytes, the text could only be a name longer
    // than any path, so reading stops with an error.
    if (list.buffer.size() > PATH_MAX) {
      error = "a name longer than any path";
      return false;
    }
    // At end of input a last name without a delimiter is still returned; once the buffer is empty,
    // false with error left untouched means there are no more names.
    if (list.atEnd || list.fd < 0) {
      if (list.buffer.empty()) return false;
      name = std::move(list.buffer);
      list.buffer.clear();
      return true;
    }
    char chunk[4096];
    const ssize_t got = read(list.fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) {
      if (StopSignal() != 0) return false;  // a stop signal woke this read: no more names
      continue;
    }
    if (got < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (got == 0) list.atEnd = true;
    list.buffer.append(chunk, static_cast<size_t>(got));
  }
}

void CloseNameList(NameList& list) {
  if (list.ownsFd && list.fd >= 0) close(list.fd);
  list.fd = -1;
}

}  // namespace host
