#include "host/png_file.h"

#include "host/png_encode.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pc/dos_names.h"
#include "pc/new_file.h"

namespace host {
namespace {

struct PngJob {
  FILE* file;
  PngPicture picture;  // as the caller gave it; its lines are asked through the job
  // The ending signals are blocked while a named file is written: the lines stop coming (and
  // the picture fails) once one waits that would end the process.
  bool watchSignals;
  bool interrupted;
  char message[256];
};

// The job's sources, asked through the job so that every line first looks for a signal.
bool Interrupted(PngJob& job, int y) {
  if (job.watchSignals && !job.interrupted && y % 16 == 0 && pc::EndingSignalWaits()) job.interrupted = true;
  return job.interrupted;  // what is left is thrown away: no need to draw it
}

void SourceLine(void* context, int y, uint8_t* line) {
  auto& job = *static_cast<PngJob*>(context);
  if (!Interrupted(job, y)) job.picture.lines.line(job.picture.lines.context, y, line);
}

void PackedSourceLine(void* context, int y, uint8_t* line) {
  auto& job = *static_cast<PngJob*>(context);
  if (!Interrupted(job, y)) job.picture.lines.packed(job.picture.lines.context, y, line);
}

// The same look, asked by the deflater between stretches of its work.
bool StopDeflating(void* context) { return Interrupted(*static_cast<PngJob*>(context), 0); }

bool EncodeJob(PngJob& job) {
  PngPicture watched = job.picture;
  watched.lines = {SourceLine, job.picture.lines.packed ? PackedSourceLine : nullptr, &job};
  watched.stop = {StopDeflating, &job};
  std::string why;
  if (EncodePng(job.file, watched, why) && !job.interrupted) return true;
  if (job.interrupted) why = "interrupted";
  std::snprintf(job.message, sizeof job.message, "%s", why.c_str());
  return false;
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool WritePng(const std::string& path, const PngPicture& picture, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0) return Fail(error, "no picture to write");
  PngJob job{nullptr, picture, false, false, {}};

  if (path == "-") {
    if (isatty(STDOUT_FILENO)) return Fail(error, "standard output is a terminal; a picture goes to a file or a pipe");
    job.file = stdout;
    if (!EncodeJob(job) || std::fflush(stdout) != 0)
      return Fail(error, job.message[0] ? job.message : std::strerror(errno));
    return true;
  }

  // A device, a FIFO or a socket is written to where it is: renaming a file onto it would
  // replace the node itself (/dev/null, for one).
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(error, "is a directory");
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    job.file = std::fopen(path.c_str(), "wb");
    if (!job.file) return Fail(error, std::strerror(errno));
    bool ok = EncodeJob(job);
    std::string why = job.message;
    if (std::fclose(job.file) != 0 && ok) ok = false, why = std::strerror(errno);
    return ok ? true : Fail(error, why.empty() ? "cannot be written" : why);
  }

  // A new file beside the target that takes its name only when complete: it replaces a file or
  // a symbolic link (keeping a replaced file's permissions), and no signal leaves a part of it.
  // Its mode comes from open() with the umask, which no thread has to set to read.
  const bool replacing = stat(path.c_str(), &st) == 0;
  const pc::SplitName split = pc::SplitPath(path);
  pc::NewFile file;
  if (split.leaf.empty() || !pc::CreateNewFile(split.dir, split.leaf, file))
    return Fail(error, std::string("cannot create a file beside it: ") + std::strerror(split.leaf.empty() ? EISDIR : errno));
  if (replacing) fchmod(file.fd, st.st_mode & 07777);
  // Under a name of its own while written (no unnamed files here): the ending signals wait, and
  // the writing stops for one that would end the process, so that the file is gone first.
  sigset_t before;
  job.watchSignals = !file.temp.empty();
  if (job.watchSignals) {
    const sigset_t ending = pc::EndingSignals();
    pthread_sigmask(SIG_BLOCK, &ending, &before);
  }
  const int writer = dup(file.fd);  // the stream closes its own; the file's stays for the commit
  job.file = writer >= 0 ? fdopen(writer, "wb") : nullptr;
  bool ok = job.file != nullptr;
  std::string why = ok ? "" : std::strerror(errno);
  if (!ok && writer >= 0) close(writer);
  if (ok) {
    ok = EncodeJob(job);
    why = job.message;
    if (ok && std::fflush(job.file) != 0) ok = false, why = std::strerror(errno);
    if (std::fclose(job.file) != 0 && ok) ok = false, why = std::strerror(errno);
  }
  // One may have come since the last look.
  if (ok && job.watchSignals && pc::EndingSignalWaits()) ok = false, why = "interrupted";
  if (ok) {
    const pc::CommitResult commit = pc::CommitNewFile(file, path);
    if (commit.failed != pc::CommitStep::Done) ok = false, why = std::strerror(commit.err);
  } else {
    pc::DropNewFile(file);
  }
  if (job.watchSignals) pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ok ? true : Fail(error, why.empty() ? "cannot be written" : why);
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, int rowLines, DeflateEffort effort,
                     const uint32_t* palette, int colours, PixelLines lines, std::string& error) {
  if (colours < 1 || colours > 256) return Fail(error, "no picture to write");
  return WritePng(path, {width, height, rowLines, effort, palette, colours, lines, {}}, error);
}

bool WriteRgbPng(const std::string& path, int width, int height, int rowLines, DeflateEffort effort,
                 PixelLines lines, std::string& error) {
  return WritePng(path, {width, height, rowLines, effort, nullptr, 0, lines, {}}, error);
}

}  // namespace host
