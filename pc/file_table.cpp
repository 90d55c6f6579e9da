#include "file_table.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "dos_names.h"
#include "machine.h"
#include "zip_pack.h"

namespace pc {
namespace {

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

// Which descriptors an open takes into the table.
enum class Takes { RegularFiles, AnythingButDirectories };

// The one way a descriptor opened for reading becomes a handle: checked for its kind on the
// descriptor itself (the name may have changed since anyone looked), made blocking, and entered
// in the table. The descriptor is closed when it is refused.
uint16_t TakeIntoTable(Machine& m, int fd, Takes takes, int& handle) {
  struct stat st;
  const bool refused = fstat(fd, &st) != 0 ||
                       (takes == Takes::RegularFiles ? !S_ISREG(st.st_mode) : S_ISDIR(st.st_mode));
  if (refused) {
    close(fd);
    return kDosAccessDenied;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  m.files.open.push_back(FileTable::Entry{fd, {}, {}});
  handle = fd;
  return kDosOk;
}

}  // namespace

uint16_t DosOpenRead(Machine& m, std::string_view name, int& handle) {
  handle = -1;
  const std::string path = ResolveDosName(name);
  if (path.empty()) return kDosFileNotFound;
  // A zip pack is a folder: its members are read from memory, never unpacked onto the disk.
  if (std::string archive, inner; SplitAtZip(path, archive, inner)) {
    ZipReport report{};
    return OpenZipMember(m, archive, inner, handle, report);
  }
  // Looked at first, so a device is never opened at all (opening one can have effects).
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kDosAccessDenied;
  // Without blocking: a FIFO put in place meanwhile would wait for a writer that never comes.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? MissingError(path) : DosErrorFromErrno(errno);
  return TakeIntoTable(m, fd, Takes::RegularFiles, handle);
}

uint16_t DosOpenStream(Machine& m, const std::string& path, int& handle) {
  handle = -1;
  if (path.empty()) return kDosFileNotFound;
  int fd;
  while ((fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
  }
  if (fd < 0) return errno == ENOENT ? MissingError(path) : DosErrorFromErrno(errno);
  return TakeIntoTable(m, fd, Takes::AnythingButDirectories, handle);
}

uint16_t DosOpenStandardInput(Machine& m, int& handle) {
  handle = -1;
  // A duplicate shares the position: reading goes on where standard input stands.
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return errno == EBADF ? static_cast<uint16_t>(kDosInvalidHandle) : DosErrorFromErrno(errno);
  return TakeIntoTable(m, fd, Takes::AnythingButDirectories, handle);
}

uint16_t DosRead(Machine& m, int handle, uint8_t* buffer, size_t n, size_t& got) {
  got = 0;
  FileTable::Entry* e = InTable(m, handle);
  if (!e) return kDosInvalidHandle;
  if (e->inMemory) {
    got = std::min(n, e->memory.size() - e->position);
    if (got > 0) std::memcpy(buffer, e->memory.data() + e->position, got);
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
  // The folder is found as DOS finds it; the file takes the very name given, so that a file
  // whose name differs only in case is a different file, left alone.
  std::string given(name);
  for (char& c : given)
    if (c == '\\') c = '/';
  const size_t slash = given.rfind('/');
  const std::string path =
      slash == std::string::npos ? given : ResolveDosName(given.substr(0, slash + 1)) + given.substr(slash + 1);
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
