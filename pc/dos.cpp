#include "dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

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

// DOS wildcard match: * and ? without regard to case.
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

void SplitPath(const std::string& path, std::string& dir, std::string& leaf) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    leaf = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    leaf = path.substr(slash + 1);
  }
}

}  // namespace

uint16_t DosErrorFromErrno(int err) {
  for (const ErrnoRow& row : kErrnoTable)
    if (row.err == err) return row.dos;
  return kDosAccessDenied;
}

std::string ResolveDosName(std::string_view name) {
  std::string path = HostName(name);
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) == 0) return path;
  std::string dir, leaf;
  SplitPath(path, dir, leaf);
  if (leaf.empty()) return path;
  DIR* d = opendir(dir.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = readdir(d)) {
    if (SameIgnoringCase(e->d_name, leaf)) {
      found = dir == "." ? std::string(e->d_name) : dir + (dir == "/" ? "" : "/") + e->d_name;
      break;
    }
  }
  closedir(d);
  return found.empty() ? path : found;
}

uint16_t DosOpenRead(std::string_view name, int& handle) {
  handle = -1;
  const std::string path = ResolveDosName(name);
  if (path.empty()) return kDosFileNotFound;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  handle = fd;
  return kDosOk;
}

uint16_t DosRead(int handle, uint8_t* buffer, size_t n, size_t& got) {
  got = 0;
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
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(path.c_str(), W_OK) != 0) return kDosAccessDenied;
  }
  std::string dir, leaf;
  SplitPath(path, dir, leaf);
  if (leaf.empty()) return kDosPathNotFound;
  std::string temp = dir + "/." + leaf + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return DosErrorFromErrno(errno);
  fchmod(fd, 0644);
  m.files.creating.push_back(FileTable::Creating{fd, temp, path});
  handle = fd;
  return kDosOk;
}

uint16_t DosWrite(int handle, const uint8_t* data, size_t n) {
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
  auto& pending = m.files.creating;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].fd != handle) continue;
    FileTable::Creating p = pending[i];
    pending.erase(pending.begin() + static_cast<long>(i));
    uint16_t result = kDosOk;
    if (fsync(handle) != 0) result = kDiskWriteError;
    if (close(handle) != 0 && result == kDosOk) result = kDiskWriteError;
    if (result == kDosOk && rename(p.temp.c_str(), p.final.c_str()) != 0)
      result = DosErrorFromErrno(errno);
    if (result != kDosOk) unlink(p.temp.c_str());
    return result;
  }
  if (handle < 0 || close(handle) != 0) return kFileNotOpen;
  return kDosOk;
}

void DosAbandon(Machine& m, int handle) {
  auto& pending = m.files.creating;
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].fd != handle) continue;
    close(handle);
    unlink(pending[i].temp.c_str());
    pending.erase(pending.begin() + static_cast<long>(i));
    return;
  }
}

uint16_t DosFindFirst(std::string_view name, uint8_t attributeMask) {
  const std::string path = HostName(name);
  if (path.empty()) return kDosFileNotFound;
  std::string dir, leaf;
  SplitPath(path, dir, leaf);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  if (leaf.empty()) return kDosFileNotFound;
  DIR* d = opendir(dir.c_str());
  if (!d) return DosErrorFromErrno(errno);
  const bool wild = leaf.find_first_of("*?") != std::string::npos;
  uint16_t result = wild ? kDosNoMoreFiles : kDosFileNotFound;
  while (dirent* e = readdir(d)) {
    if (!Matches(leaf.c_str(), e->d_name)) continue;
    const std::string full = dir + "/" + e->d_name;
    if (stat(full.c_str(), &st) != 0) continue;
    const bool isDir = S_ISDIR(st.st_mode);
    const bool hidden = e->d_name[0] == '.';
    if (isDir && !(attributeMask & 0x10)) continue;
    if (hidden && !(attributeMask & 0x02)) continue;
    result = kDosOk;
    break;
  }
  closedir(d);
  return result;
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

uint16_t DosExec(std::string_view program, std::string_view tail) {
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
  pid_t pid = 0;
  const int err = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return DosErrorFromErrno(err);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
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
  for (const Creating& c : creating) {
    close(c.fd);
    unlink(c.temp.c_str());
  }
}

}  // namespace pc
