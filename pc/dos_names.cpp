/*
 * Maps DOS names onto host paths. Backslashes become slashes, and where a part of the path does
 * not exist as spelled, its directory is read for an entry equal to it without regard to ASCII
 * case; the first such entry in readdir order wins. Also splits paths and tells a missing file
 * from a missing folder for the error numbers.
 */
#include "dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include "dos_error.h"

namespace pc {
namespace {

std::string HostName(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The entry of dir whose name equals part without regard to case; empty when none does.
std::string FindIgnoringCase(const std::string& dir, const std::string& part) {
  DIR* d = opendir(dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (SameIgnoringCase(e->d_name, part)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Only ASCII a to z are folded: flipping 20h turns 'a' (61h) into 'A' (41h), and bytes above
    // 7Fh compare exactly.
    if (x >= 'a' && x <= 'z') x ^= 0x20;
    if (y >= 'a' && y <= 'z') y ^= 0x20;
    if (x != y) return false;
  }
  return true;
}

SplitName SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A bare name such as X.TXT splits as "." and "X.TXT"; "/X" splits as "/" and "X", so the root
  // stays a directory.
  if (slash == std::string::npos) return SplitName{std::string(1, '.'), path};
  return SplitName{slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

uint16_t MissingError(const std::string& path) {
  return IsDirectory(SplitPath(path).dir) ? kDosFileNotFound : kDosPathNotFound;
}

std::string ResolveDosName(std::string_view name) {
  struct stat st;
  // A Linux name may hold a backslash; when one by that very name exists, it is the one meant.
  if (const std::string asGiven(name); name.find('\\') != std::string_view::npos &&
                                       lstat(asGiven.c_str(), &st) == 0)
    return asGiven;
  const std::string path = HostName(name);
  // A path that exists as spelled needs no case matching; lstat means a dangling link counts as
  // existing.
  if (path.empty() || lstat(path.c_str(), &st) == 0) return path;
  std::string result = path[0] == '/' ? std::string(1, '/') : std::string();
  size_t at = result.size();
  bool lost = false;  // once a part matches nothing, the rest cannot exist either
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    std::string joined = result + part;
    // Empty parts, "." and ".." stay as written. A part is searched for only when its exact
    // spelling is missing: "docs/x" with only "Docs" on disk becomes "Docs/x".
    if (!lost && !part.empty() && part != "." && part != ".." && lstat(joined.c_str(), &st) != 0) {
      const std::string match = FindIgnoringCase(result.empty() ? std::string(1, '.') : result, part);
      if (match.empty()) {
        lost = true;
      } else {
        joined = result + match;
      }
    }
    result = std::move(joined);
    // The slash goes back only between parts, so the result ends in one just when the name did.
    if (end < path.size()) result += '/';
    at = end + 1;
  }
  return result;
}

}  // namespace pc
