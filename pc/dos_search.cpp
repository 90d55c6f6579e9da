#include "dos_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "dos_names.h"
#include "zip_pack.h"

namespace pc {
namespace {

// Wildcard match: * and ? without regard to case.
bool Matches(const char* pattern, const char* name) {
  for (;;) {
    if (*pattern == '*') {
      while (*pattern == '*') ++pattern;
      if (!*pattern) return true;
      for (; *name; ++name)
        if (Matches(pattern, name)) return true;
      return false;
    }
    if (!*pattern) return !*name;
    if (!*name) return false;
    if (*pattern != '?' && !SameIgnoringCase(std::string_view(pattern, 1), std::string_view(name, 1)))
      return false;
    ++pattern;
    ++name;
  }
}

// As DOS matches: a pattern ending in ".*" also takes names without an extension, so *.* finds
// every entry.
bool DosMatches(const std::string& pattern, const char* name) {
  if (Matches(pattern.c_str(), name)) return true;
  if (pattern.size() < 2 || pattern.compare(pattern.size() - 2, 2, ".*") != 0) return false;
  if (std::strchr(name, '.') != nullptr) return false;
  return Matches(pattern.substr(0, pattern.size() - 2).c_str(), name);
}

// Walks the entries of the directory part of name that match its last part under the attribute
// mask, handing each to take until it answers false. The DOS error of the search: 0 when
// anything matched.
template <typename Take>
uint16_t SearchDirectory(std::string_view name, uint8_t attributeMask, bool emptyLeafIsAll,
                         Take take) {
  const std::string path = ResolveDosName(name);
  if (path.empty() && !emptyLeafIsAll) return kDosFileNotFound;
  SplitName split = SplitPath(path);
  // A folder of a zip pack (or the pack itself) is searched like any other.
  std::vector<DosDirEntry> inZip;
  const bool zipped = !IsDirectory(split.dir);
  if (uint16_t zipError = 0; zipped && (!SearchZipFolder(split.dir, inZip, zipError) || zipError != 0))
    return zipError != 0 ? zipError : static_cast<uint16_t>(kDosPathNotFound);
  if (split.leaf.empty()) {
    if (!emptyLeafIsAll) return kDosFileNotFound;
    split.leaf = "*";
  }
  const bool wild = split.leaf.find_first_of("*?") != std::string::npos;
  uint16_t result = wild ? kDosNoMoreFiles : kDosFileNotFound;
  // Answers false once take wants no more.
  const auto offer = [&](DosDirEntry&& entry) {
    if (!DosMatches(split.leaf, entry.name.c_str())) return true;
    if ((entry.attribute & kAttrDirectory) && !(attributeMask & kAttrDirectory)) return true;
    if ((entry.attribute & kAttrHidden) && !(attributeMask & kAttrHidden)) return true;
    result = kDosOk;
    return take(std::move(entry));
  };
  if (zipped) {
    for (DosDirEntry& entry : inZip)
      if (!offer(std::move(entry))) break;
    return result;
  }
  DIR* d = opendir(split.dir.c_str());
  if (!d) return DosErrorFromErrno(errno);
  const std::string prefix = split.dir == "/" ? split.dir : split.dir + "/";
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!DosMatches(split.leaf, e->d_name)) continue;
    struct stat st;
    if (stat((prefix + e->d_name).c_str(), &st) != 0) continue;  // a link to nothing
    DosDirEntry entry{e->d_name, 0, 0};
    if (S_ISDIR(st.st_mode)) {
      entry.attribute = kAttrDirectory;
    } else {
      entry.attribute = kAttrArchive;
      entry.size = static_cast<uint64_t>(st.st_size);
    }
    if (e->d_name[0] == '.') entry.attribute |= kAttrHidden;
    if (!(st.st_mode & S_IWUSR)) entry.attribute |= kAttrReadOnly;
    if (!offer(std::move(entry))) break;
  }
  closedir(d);
  return result;
}

}  // namespace

uint16_t DosFindFirst(std::string_view name, uint8_t attributeMask) {
  return SearchDirectory(name, attributeMask, false, [](DosDirEntry&&) { return false; });
}

uint16_t DosFindFirstEntry(std::string_view name, uint8_t attributeMask, DosSearch& search,
                           DosDirEntry& entry) {
  search = DosSearch{};
  const uint16_t result = SearchDirectory(name, attributeMask, true, [&](DosDirEntry&& e) {
    search.found.push_back(std::move(e));
    return true;
  });
  if (result != kDosOk) return result;
  return DosFindNextEntry(search, entry);
}

uint16_t DosFindNextEntry(DosSearch& search, DosDirEntry& entry) {
  if (search.next >= search.found.size()) {
    search = DosSearch{};  // an ended search lets its entries go
    return kDosNoMoreFiles;
  }
  entry = std::move(search.found[search.next++]);
  return kDosOk;
}

}  // namespace pc
