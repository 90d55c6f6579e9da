/*
 * Wraps write and isatty for the process's own streams. Both writers loop until every byte is out
 * and retry after EINTR; standard output turns a failure into OutputFailed, while standard error
 * gives up silently.
 */
#include "host/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace host {

void WriteStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so EIO is reported instead.
    if (n <= 0) throw OutputFailed{n < 0 ? errno : EIO};
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

void WriteStandardError(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

}  // namespace host
