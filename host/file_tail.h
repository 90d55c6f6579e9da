// The last bytes of a file, where records such as SAUCE sit.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// The last maxBytes bytes of the file at `path` ("-": standard input), or all of it when it is
// shorter. A file that can seek is read at its end, without moving standard input's offset; a
// pipe is read to its end (keeping only the last bytes) when mayConsume, else it gives nothing
// and `seekable` is false. False with a reason when the file cannot be read.
bool ReadFileTail(const std::string& path, size_t maxBytes, bool mayConsume, std::string& tail, bool& seekable,
                  std::string& error);

}  // namespace host
