// Opening a file to look at its first or last bytes (host/file_start, host/file_tail): the same
// rules for both, so a FIFO is never opened twice and a folder is named as one.
#pragma once

#include <sys/stat.h>

#include <string>

namespace host {

struct LookedAtFile {
  int fd;              // -1 when nothing was opened
  bool standardInput;  // "-": descriptor 0, left open
  struct stat st;
};

enum class LookOpen { kOpened, kNotLooked, kFailed };

// Opens `path` ("-": standard input). A name that is not a regular file is left alone
// (kNotLooked) unless mayConsume: a FIFO opened a second time would wait for a new writer. A
// folder fails as one. On kFailed, `error` says why in words.
LookOpen OpenToLook(const std::string& path, bool mayConsume, LookedAtFile& f, std::string& error);
void CloseLooked(const LookedAtFile& f);

// The words for a failure of errno `err`; always false, for `return LookFailed(...)`.
bool LookFailed(std::string& error, int err);

}  // namespace host
