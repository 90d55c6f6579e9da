#include "environment.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "dos_names.h"
#include "host_port.h"
#include "machine.h"

extern char** environ;

namespace pc {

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

}  // namespace pc
