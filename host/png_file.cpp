#include "host/png_file.h"

#include "host/png_whole.h"

#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace host {
namespace {

struct PngJob {
  FILE* file;
  int width, height;
  const uint32_t* palette;
  int colours;  // 0: RGB
  PixelLineSource source;
  void* context;
  uint8_t* line;
  char message[256];
};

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
  png_write_info(png, info);
  if (packed) png_set_packing(png);  // one index per byte in, two per byte out
  for (int y = 0; y < job.height; ++y) {
    job.source(job.context, y, job.line);
    png_write_row(png, job.line);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// umask() can only be read by setting it, which is process-wide: two threads doing it at once
// could leave it 0. The lock keeps the pair together for pictures written on several threads.
mode_t CurrentUmask() {
  static std::mutex lock;
  const std::lock_guard<std::mutex> held(lock);
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// A picture that fits in memory is deflated whole: smaller and faster; a larger one is streamed.
bool EncodePng(PngJob& job) {
  const PngPicture picture{job.width, job.height, job.palette, job.colours, job.source, job.context};
  if (RawPngBytes(picture) > kWholePngLimit) return StreamPng(job);
  std::string why;
  if (WriteWholePng(job.file, picture, kWholePngLevel, why)) return true;
  std::snprintf(job.message, sizeof job.message, "%s", why.c_str());
  return false;
}

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

bool WritePng(const std::string& path, int width, int height, const uint32_t* palette, int colours,
              PixelLineSource source, void* context, std::string& error) {
  if (width <= 0 || height <= 0) return Fail(error, "no picture to write");
  auto line = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * (colours == 0 ? 3 : 1));
  PngJob job{nullptr, width, height, palette, colours, source, context, line.get(), {}};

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

  // Beside the target, so the rename stays within one file system and is atomic.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return Fail(error, std::string("cannot create a file beside it: ") + std::strerror(errno));
  job.file = fdopen(fd, "wb");
  if (!job.file) {
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    return Fail(error, std::strerror(err));
  }
  bool ok = EncodePng(job);
  std::string why = job.message;
  if (ok && std::fflush(job.file) != 0) ok = false, why = std::strerror(errno);
  if (std::fclose(job.file) != 0 && ok) ok = false, why = std::strerror(errno);
  // mkstemp makes the file private; a picture is read like any other file the user makes.
  if (ok) {
    if (chmod(temp.c_str(), 0666 & ~CurrentUmask()) != 0) ok = false, why = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false, why = std::strerror(errno);
  if (!ok) {
    unlink(temp.c_str());
    return Fail(error, why.empty() ? "cannot be written" : why);
  }
  return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint32_t* palette, int colours,
                     PixelLineSource source, void* context, std::string& error) {
  if (colours < 1 || colours > 256) return Fail(error, "no picture to write");
  return WritePng(path, width, height, palette, colours, source, context, error);
}

bool WriteRgbPng(const std::string& path, int width, int height, PixelLineSource source, void* context,
                 std::string& error) {
  return WritePng(path, width, height, nullptr, 0, source, context, error);
}

}  // namespace host
