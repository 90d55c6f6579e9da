// A new file that takes its name only when it is complete, so that no way of ending the process
// leaves a part of it behind. Where the file system allows it, the file has no name at all while
// it is written (O_TMPFILE): even SIGKILL or a power cut leaves nothing. Elsewhere it is written
// under a hidden name beside its own, which whoever ends the run removes.
#pragma once

#include <signal.h>

#include <string>

namespace pc {

// An open new file: fd for writing, and the hidden name it is written under (empty while it has
// no name at all).
struct NewFile {
  int fd = -1;
  std::string temp;
};

// Opens a new, empty file in directory dir, to become dir/leaf: with the mode of a plain create
// (0666 less the umask, and the directory's default ACL). False with errno set when none can be
// made.
bool CreateNewFile(const std::string& dir, const std::string& leaf, NewFile& file);

// Which step of a commit failed, with its errno.
enum class CommitStep { Done, Write, Name, DirectorySync };
struct CommitResult {
  CommitStep failed;
  int err;
};

// Gives a complete new file the name path, replacing what was there (a symbolic link is
// replaced, never followed): syncs the file, names it, closes it and syncs the directory. The
// file is closed whatever happens and, unless it got its name, leaves nothing behind. On
// DirectorySync the new file is in place but may not be after a crash.
CommitResult CommitNewFile(NewFile& file, const std::string& path);

// Closes a new file without naming it.
void DropNewFile(NewFile& file);

// The signals whose default ends the process and that someone outside sends to end it (Ctrl-C,
// timeout, a hang-up...). A writer that cannot go without a name blocks them while it writes,
// looks for one between pieces, and drops its file before it lets one take its course.
sigset_t EndingSignals();
// While they are blocked: true when one waits whose action would end the process. One that a
// handler takes (a request to stop, say) is let through at once, since it ends nothing; after
// its handler the same signal again would.
bool EndingSignalWaits();

}  // namespace pc
