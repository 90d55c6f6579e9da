#include "dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "host_port.h"
#include "zip_pack.h"

extern char** environ;

namespace pc {
namespace {

struct ErrnoRow {
  int err;
  uint16_t dos;
};
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, kDosFileNotFound}, {ENOTDIR, kDosPathNotFound}, {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},  {EMFILE, kDosTooManyOpenFiles}, {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied}, {EPERM, kDosAccessDenied},   {EROFS, kDosAccessDenied},
    {EISDIR, kDosAccessDenied}, {EEXIST, kDosAccessDenied},  {EBADF, kDosInvalidHandle},
    {ENOMEM, kDosNotEnoughMemory}, {ENOSPC, kDiskWriteError}, {EFBIG, kDiskWriteError},
    {EDQUOT, kDiskWriteError},  {EIO, kDiskReadError},
};

std::string HostName(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x ^= 0x20;
    if (y >= 'a' && y <= 'z') y ^= 0x20;
    if (x != y) return false;
  }
  return true;
}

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

struct SplitName {
  std::string dir, leaf;
};

SplitName SplitPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return SplitName{std::string(1, '.'), path};
  return SplitName{slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

// A new file next to where split names one, called .<name>.<six characters>, opened for writing.
// -1 with errno set when none can be made.
int CreateTempBeside(const SplitName& split, std::string& temp) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint8_t random[6] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      const uint64_t mix = static_cast<uint64_t>(now.tv_nsec) * 2654435761u ^
                           static_cast<uint64_t>(getpid()) << 20 ^ static_cast<uint64_t>(attempt);
      for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<uint8_t>(mix >> (i * 8));
    }
    temp = split.dir + "/." + split.leaf + ".";
    for (const uint8_t r : random) temp += kLetters[r % (sizeof kLetters - 1)];
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes a rename in dir last: without this a crash can bring back the old entry, or none.
// File systems that cannot sync a directory say EINVAL; there is nothing more to do there.
bool SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES;  // a directory we may write but not read: cannot ask
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return synced;
}

FileTable::Entry* InTable(Machine& m, int handle) {
  for (FileTable::Entry& e : m.files.open)
    if (e.fd == handle) return &e;
  return nullptr;
}

// A name that does not exist: DOS tells a missing file (2) from a missing directory (3).
uint16_t MissingError(const std::string& path) {
  return IsDirectory(SplitPath(path).dir) ? kDosFileNotFound : kDosPathNotFound;
}

}  // namespace

uint16_t DosErrorFromErrno(int err) {
  for (const ErrnoRow& row : kErrnoTable)
    if (row.err == err) return row.dos;
  return kDosAccessDenied;
}

std::string ResolveDosName(std::string_view name) {
  struct stat st;
  // A Linux name may hold a backslash; when one by that very name exists, it is the one meant.
  if (const std::string asGiven(name); name.find('\\') != std::string_view::npos &&
                                       lstat(asGiven.c_str(), &st) == 0)
    return asGiven;
  const std::string path = HostName(name);
  if (path.empty() || lstat(path.c_str(), &st) == 0) return path;
  std::string result = path[0] == '/' ? std::string(1, '/') : std::string();
  size_t at = result.size();
  bool lost = false;  // once a part matches nothing, the rest cannot exist either
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    std::string joined = result + part;
    if (!lost && !part.empty() && part != "." && part != ".." && lstat(joined.c_str(), &st) != 0) {
      const std::string match = FindIgnoringCase(result.empty() ? std::string(1, '.') : result, part);
      if (match.empty()) {
        lost = true;
      } else {
        joined = result + match;
      }
    }
    result = std::move(joined);
    if (end < path.size()) result += '/';
    at = end + 1;
  }
  return result;
}

uint16_t DosOpenRead(Machine& m, std::string_view name, int& handle) {
  handle = -1;
  const std::string path = ResolveDosName(name);
  if (path.empty()) return kDosFileNotFound;
  // A zip pack is a folder: its members are read from memory, never unpacked onto the disk.
  if (std::string archive, inner; SplitAtZip(path, archive, inner)) {
    ZipReport report{};
    return OpenZipMember(m, archive, inner, handle, report);
  }
  // Looked at first, so a device is never opened at all (opening one can have effects); checked
  // again on the descriptor, as the name may have changed between.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kDosAccessDenied;
  // Without blocking: a FIFO put in place meanwhile would wait for a writer that never comes.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? MissingError(path) : DosErrorFromErrno(errno);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m.files.open.push_back(FileTable::Entry{fd, {}, {}});
  handle = fd;
  return kDosOk;
}

uint16_t DosOpenStream(Machine& m, const std::string& path, int& handle) {
  handle = -1;
  if (path.empty()) return kDosFileNotFound;
  int fd;
  while ((fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return errno == ENOENT ? MissingError(path) : DosErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  m.files.open.push_back(FileTable::Entry{fd, {}, {}});
  handle = fd;
  return kDosOk;
}

uint16_t DosOpenStandardInput(Machine& m, int& handle) {
  handle = -1;
  // A duplicate shares the position: reading goes on where standard input stands.
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return errno == EBADF ? static_cast<uint16_t>(kDosInvalidHandle) : DosErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  m.files.open.push_back(FileTable::Entry{fd, {}, {}});
  handle = fd;
  return kDosOk;
}

uint16_t DosRead(Machine& m, int handle, uint8_t* buffer, size_t n, size_t& got) {
  got = 0;
  FileTable::Entry* e = InTable(m, handle);
  if (!e) return kDosInvalidHandle;
  if (e->inMemory) {
    got = std::min(n, e->memory.size() - e->position);
    std::memcpy(buffer, e->memory.data() + e->position, got);
    e->position += got;
    return kDosOk;
  }
  for (;;) {
    const ssize_t r = read(handle, buffer, n);
    if (r >= 0) {
      got = static_cast<size_t>(r);
      return kDosOk;
    }
    if (errno != EINTR) return errno == EISDIR ? kDosAccessDenied : kDiskReadError;
  }
}

uint16_t DosCreate(Machine& m, std::string_view name, int& handle) {
  handle = -1;
  const std::string path = ResolveDosName(name);
  if (path.empty()) return kDosPathNotFound;
  const SplitName split = SplitPath(path);
  if (split.leaf.empty() || !IsDirectory(split.dir)) return kDosPathNotFound;
  // Created as a plain create would (0666 less the umask, and a directory's default ACL): the
  // user's umask says who may read what they write. A replaced file keeps its permissions.
  // stat follows a symbolic link for the mode, but the rename replaces the link itself.
  bool replacing = false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(path.c_str(), W_OK) != 0) return kDosAccessDenied;
    replacing = true;
  }
  std::string temp;
  const int fd = CreateTempBeside(split, temp);
  if (fd < 0) return DosErrorFromErrno(errno);
  if (replacing) fchmod(fd, st.st_mode & 07777);
  m.files.open.push_back(FileTable::Entry{fd, temp, path});
  handle = fd;
  return kDosOk;
}

uint16_t DosWrite(Machine& m, int handle, const uint8_t* data, size_t n) {
  if (!InTable(m, handle)) return kDosInvalidHandle;
  while (n > 0) {
    const ssize_t w = write(handle, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno == EBADF ? kFileNotOpen : kDiskWriteError;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return kDosOk;
}

uint16_t DosClose(Machine& m, int handle) {
  auto& open = m.files.open;
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i].fd != handle) continue;
    const FileTable::Entry e = std::move(open[i]);
    open.erase(open.begin() + static_cast<long>(i));
    if (e.temp.empty()) return close(handle) == 0 ? kDosOk : kFileNotOpen;
    uint16_t result = kDosOk;
    if (fsync(handle) != 0) result = kDiskWriteError;
    if (close(handle) != 0 && result == kDosOk) result = kDiskWriteError;
    if (result == kDosOk && rename(e.temp.c_str(), e.final.c_str()) != 0)
      result = DosErrorFromErrno(errno);
    if (result != kDosOk) {
      unlink(e.temp.c_str());
      return result;
    }
    // The new file is in place; if the directory cannot be synced it may not be after a crash.
    return SyncDirectory(SplitPath(e.final).dir) ? kDosOk : kDiskWriteError;
  }
  return kFileNotOpen;  // not a handle of ours: never close someone else's descriptor
}

void DosAbandon(Machine& m, int handle) {
  auto& open = m.files.open;
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i].fd != handle) continue;
    close(handle);
    if (!open[i].temp.empty()) unlink(open[i].temp.c_str());
    open.erase(open.begin() + static_cast<long>(i));
    return;
  }
}

namespace {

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

std::string DosGetEnv(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  key += '=';
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, key.c_str(), key.size()) == 0) return std::string(*e + key.size());
  return {};
}

uint16_t DosExec(Machine& m, std::string_view program, std::string_view tail) {
  if (program.empty()) return kDosFileNotFound;
  const std::string path = ResolveDosName(program);
  std::vector<std::string> words{path};
  size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && (tail[i] == ' ' || tail[i] == '\t')) ++i;
    const size_t start = i;
    while (i < tail.size() && tail[i] != ' ' && tail[i] != '\t') ++i;
    if (i > start) words.emplace_back(tail.substr(start, i - start));
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Nor does it inherit the terminal or any file the machine holds open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  // Signals the host ignores (a write past the file size limit) stay ignored across exec unless
  // set back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int err = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (err != 0) return err == ENOENT ? MissingError(path) : DosErrorFromErrno(err);
  int status = 0;
  // A signal interrupts the wait; the host then says whether it ends the program.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) m.host->Service(m, 0);
  return kDosOk;
}

FileTable& FileTable::operator=(FileTable&& other) noexcept {
  if (this != &other) {
    this->~FileTable();
    new (this) FileTable(std::move(other));
  }
  return *this;
}

FileTable::~FileTable() {
  for (const Entry& e : open) {
    close(e.fd);
    if (!e.temp.empty()) unlink(e.temp.c_str());
  }
}

}  // namespace pc
