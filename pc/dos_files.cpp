#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos_names.h"
#include "machine.h"
#include "new_file.h"
#include "zip_pack.h"

namespace pc {
namespace {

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
  NewFile file;
  if (!CreateNewFile(split.dir, split.leaf, file)) return DosErrorFromErrno(errno);
  if (replacing) fchmod(file.fd, st.st_mode & 07777);
  m.files.open.push_back(FileTable::Entry{file.fd, file.temp, path});
  handle = file.fd;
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
    if (e.final.empty()) return close(handle) == 0 ? kDosOk : kFileNotOpen;
    NewFile file{e.fd, e.temp};
    const CommitResult commit = CommitNewFile(file, e.final);
    switch (commit.failed) {
      case CommitStep::Done: return kDosOk;
      case CommitStep::Name: return DosErrorFromErrno(commit.err);
      case CommitStep::Write:
      case CommitStep::DirectorySync: return kDiskWriteError;
    }
  }
  return kFileNotOpen;  // not a handle of ours: never close someone else's descriptor
}

void DosAbandon(Machine& m, int handle) {
  auto& open = m.files.open;
  for (size_t i = 0; i < open.size(); ++i) {
    if (open[i].fd != handle) continue;
    LetGo(open[i]);
    open.erase(open.begin() + static_cast<long>(i));
    return;
  }
}

}  // namespace pc
