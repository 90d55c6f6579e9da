#include "new_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace pc {
namespace {

// A name that no one guesses: six letters from the kernel, or from the clock where it has none.
void AddRandomLetters(std::string& name, int attempt) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t random[6] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t mix = static_cast<uint64_t>(now.tv_nsec) * 2654435761u ^
                         static_cast<uint64_t>(getpid()) << 20 ^ static_cast<uint64_t>(attempt);
    for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<uint8_t>(mix >> (i * 8));
  }
  for (const uint8_t r : random) name += kLetters[r % (sizeof kLetters - 1)];
}

// The hidden name beside path's last part: .<leaf>.<six characters>.
std::string HiddenNameFor(const std::string& dir, const std::string& leaf, int attempt) {
  std::string name = dir + "/." + leaf + ".";
  AddRandomLetters(name, attempt);
  return name;
}

std::string DirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ProcPathOf(int fd) {
  char link[40];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return link;
}

// Links the unnamed file fd in as `name`: through /proc, which any user may do, else by the
// descriptor itself, which takes a privilege on older kernels.
bool LinkUnnamed(int fd, const std::string& name) {
  if (linkat(AT_FDCWD, ProcPathOf(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  const int first = errno;
  if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno != EEXIST) errno = first;
  return false;
}

// Gives the unnamed file fd the name path: at once where nothing has it yet; else under a hidden
// name first and renamed over the old file, which is the only atomic replace. The ending signals
// wait meanwhile, so none of them catches the hidden name in place.
bool NameUnnamed(int fd, const std::string& path) {
  if (LinkUnnamed(fd, path)) return true;
  if (errno != EEXIST) return false;
  sigset_t ending = EndingSignals(), before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  bool named = false;
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    const std::string hidden = HiddenNameFor(DirOf(path), LeafOf(path), attempt);
    if (!LinkUnnamed(fd, hidden)) {
      err = errno;
      continue;
    }
    named = rename(hidden.c_str(), path.c_str()) == 0;
    err = named ? 0 : errno;
    if (!named) unlink(hidden.c_str());
    break;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = err;
  return named;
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

}  // namespace

bool CreateNewFile(const std::string& dir, const std::string& leaf, NewFile& file) {
  file = NewFile{};
  // Unnamed only where it can be named later: without /proc and the privilege it would stay so.
  const int unnamed = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    if (access(ProcPathOf(unnamed).c_str(), F_OK) == 0) {
      file.fd = unnamed;
      return true;
    }
    close(unnamed);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = HiddenNameFor(dir, leaf, attempt);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file.fd = fd;
      file.temp = std::move(temp);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

CommitResult CommitNewFile(NewFile& file, const std::string& path) {
  CommitResult result{CommitStep::Done, 0};
  if (fsync(file.fd) != 0) result = {CommitStep::Write, errno};
  if (file.temp.empty()) {
    // Unnamed: the name comes while the descriptor is still open. Its data is on the disk, so a
    // close that fails after a good sync costs nothing.
    if (result.failed == CommitStep::Done && !NameUnnamed(file.fd, path)) result = {CommitStep::Name, errno};
    close(file.fd);
  } else {
    if (close(file.fd) != 0 && result.failed == CommitStep::Done) result = {CommitStep::Write, errno};
    if (result.failed == CommitStep::Done && rename(file.temp.c_str(), path.c_str()) != 0)
      result = {CommitStep::Name, errno};
    if (result.failed != CommitStep::Done) unlink(file.temp.c_str());
  }
  file = NewFile{};
  if (result.failed != CommitStep::Done) return result;
  if (!SyncDirectory(DirOf(path))) return {CommitStep::DirectorySync, errno};
  return result;
}

void DropNewFile(NewFile& file) {
  if (file.fd >= 0) close(file.fd);
  if (!file.temp.empty()) unlink(file.temp.c_str());
  file = NewFile{};
}

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                      SIGXCPU, SIGPOLL})
    sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  return set;
}

bool EndingSignalWaits() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  const sigset_t ending = EndingSignals();
  for (int s = 1; s < NSIG; ++s) {
    if (sigismember(&ending, s) != 1 || sigismember(&pending, s) != 1) continue;
    struct sigaction action {};
    if (sigaction(s, nullptr, &action) == 0 && action.sa_handler == SIG_DFL) return true;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, s);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);  // the handler runs before this returns
    pthread_sigmask(SIG_BLOCK, &one, nullptr);
  }
  return false;
}

}  // namespace pc
