// A list of file names read from a file or standard input one name at a time, as they are
// needed, so a list of any length costs the memory of one name.
#pragma once

#include <string>

namespace host {

struct NameList {
  int fd;           // -1 when not open
  bool ownsFd;      // false for standard input
  char delimiter;   // '\n', or '\0' for lists from find -print0
  bool atEnd;
  std::string buffer;  // read ahead, not yet handed out
};

// Opens `path` ("-": standard input). False with a reason when it cannot be read.
bool OpenNameList(const std::string& path, char delimiter, NameList& list, std::string& error);

// The next name, skipping empty ones; a last name without its delimiter counts. False at the
// end, or with `error` set when the read failed. A name longer than the system's longest path
// is an error: the list is not a list of names.
bool NextName(NameList& list, std::string& name, std::string& error);

void CloseNameList(NameList& list);

}  // namespace host
