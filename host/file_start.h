// The first bytes of a file, where a format's signature sits, or all of a file that must be
// read whole before it can be shown.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Up to maxBytes bytes from the start of the file at `path` ("-": standard input). A file that
// can seek is read with its offset left where it stands, so it can still be read from the start;
// a pipe or a terminal is read (and consumed) only when mayConsume, else it gives nothing and
// `seekable` is false. `more` says the file goes on past maxBytes. False with a reason when
// the file cannot be read.
bool ReadFileStart(const std::string& path, size_t maxBytes, bool mayConsume, std::string& start, bool& more,
                   bool& seekable, std::string& error);

}  // namespace host
