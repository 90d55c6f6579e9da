/*
 * Makes a folder; a folder already at the name counts as success, anything else there fails.
 */
#include "host/folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace host {

bool MakeFolder(const std::string& path, std::string& error) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  const int err = errno;
  struct stat st {};
  if (err == EEXIST && stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = "is not a folder";
    return false;
  }
  error = std::strerror(err);
  return false;
}

}  // namespace host
