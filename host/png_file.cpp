#include "host/png_file.h"

#include "host/png_whole.h"

#include <png.h>
#include <zlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "pc/dos_names.h"
#include "pc/new_file.h"

namespace host {
namespace {

struct PngJob {
  FILE* file;
  int width, height, rowLines;
  DeflateEffort effort;
  const uint32_t* palette;
  int colours;  // 0: RGB
  PixelLines lines;
  uint8_t* line;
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
  if (!Interrupted(job, y)) job.lines.line(job.lines.context, y, line);
}

void PackedSourceLine(void* context, int y, uint8_t* line) {
  auto& job = *static_cast<PngJob*>(context);
  if (!Interrupted(job, y)) job.lines.packed(job.lines.context, y, line);
}

// The same look, asked by the deflater between stretches of its work.
bool StopDeflating(void* context) {
  auto& job = *static_cast<PngJob*>(context);
  if (job.watchSignals && !job.interrupted && pc::EndingSignalWaits()) job.interrupted = true;
  return job.interrupted;
}

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, so libpng's longjmp out of a failed write skips nothing
// that needs destroying.
bool StreamPng(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, job.file);
  const bool rgb = job.colours == 0, packed = !rgb && job.colours <= 16;
  png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), packed ? 4 : 8,
               rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!rgb) {
    png_color colours[256];
    for (int i = 0; i < job.colours; ++i) {
      colours[i].red = static_cast<png_byte>(job.palette[i] >> 16);
      colours[i].green = static_cast<png_byte>(job.palette[i] >> 8);
      colours[i].blue = static_cast<png_byte>(job.palette[i]);
    }
    png_set_PLTE(png, info, colours, job.colours);
  }
  // Flat colour areas: no prediction filter packs as well and costs nothing.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  if (job.effort == DeflateEffort::kSmallest) png_set_compression_level(png, 9);
  png_write_info(png, info);
  if (packed) png_set_packing(png);  // one index per byte in, two per byte out
  for (int y = 0; y < job.height; ++y) {
    SourceLine(&job, y, job.line);
    if (job.interrupted) png_error(png, "interrupted");
    png_write_row(png, job.line);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A picture that fits in memory is deflated whole: smaller and faster; a larger one is streamed.
bool EncodePng(PngJob& job) {
  const PixelLines lines{SourceLine, job.lines.packed ? PackedSourceLine : nullptr, &job};
  const PngPicture picture{job.width, job.height, job.rowLines, job.effort, job.palette, job.colours, lines,
                           {StopDeflating, &job}};
  if (RawPngBytes(picture) > kWholePngLimit) return StreamPng(job);
  std::string why;
  if (WriteWholePng(job.file, picture, why) && !job.interrupted) return true;
  if (job.interrupted) why = "interrupted";
  std::snprintf(job.message, sizeof job.message, "%s", why.c_str());
  return false;
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool WritePng(const std::string& path, int width, int height, int rowLines, DeflateEffort effort, const uint32_t* palette,
              int colours, PixelLines lines, std::string& error) {
  if (width <= 0 || height <= 0) return Fail(error, "no picture to write");
  auto line = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * (colours == 0 ? 3 : 1));
  PngJob job{nullptr, width, height, rowLines, effort, palette, colours, lines, line.get(), false, false, {}};

  if (path == "-") {
    if (isatty(STDOUT_FILENO)) return Fail(error, "standard output is a terminal; a picture goes to a file or a pipe");
    job.file = stdout;
    if (!EncodePng(job) || std::fflush(stdout) != 0)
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
    bool ok = EncodePng(job);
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
    ok = EncodePng(job);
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
  if (colours > 16) lines.packed = nullptr;
  return WritePng(path, width, height, rowLines, effort, palette, colours, lines, error);
}

bool WriteRgbPng(const std::string& path, int width, int height, int rowLines, DeflateEffort effort,
                 PixelLines lines, std::string& error) {
  lines.packed = nullptr;
  return WritePng(path, width, height, rowLines, effort, nullptr, 0, lines, error);
}

}  // namespace host
