/*
 * Loads libarchive at run time with dlopen and fills a table of its function pointers by name.
 * SystemArchiveLibrary makes one such attempt per process and hands every caller the same table,
 * or the same null and reason.
 */
#include "archive_library.h"

#include <dlfcn.h>

#include <memory>

#ifndef PACK_LIBARCHIVE_SONAME
// The shared-object name tried when the build gives no other.
#define PACK_LIBARCHIVE_SONAME "libarchive.so.13"
#endif

namespace pc {
namespace {

template <typename Call>
bool Find(void* handle, const char* name, Call& call, std::string& why) {
  call = reinterpret_cast<Call>(dlsym(handle, name));
  // Only the first missing name is reported, because the && chain below stops at it.
  if (!call) why = std::string(name) + " is missing from libarchive";
  return call != nullptr;
}

struct Loaded {
  std::unique_ptr<const ArchiveLibrary> library;
  std::string why;
};

}  // namespace

std::unique_ptr<const ArchiveLibrary> OpenArchiveLibrary(const char* soname, std::string& why) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* said = dlerror();
    // dlerror can return null, so a plain message takes its place.
    why = said ? said : std::string(soname) + ": not found";
    return nullptr;
  }
  auto library = std::make_unique<ArchiveLibrary>();
  ArchiveLibrary& l = *library;
  const bool found =
      Find(handle, "archive_read_new", l.read_new, why) && Find(handle, "archive_read_free", l.read_free, why) &&
      Find(handle, "archive_read_support_format_zip_seekable", l.read_support_format_zip_seekable, why) &&
      Find(handle, "archive_read_open_fd", l.read_open_fd, why) &&
      Find(handle, "archive_read_next_header", l.read_next_header, why) &&
      Find(handle, "archive_read_data", l.read_data, why) &&
      Find(handle, "archive_error_string", l.error_string, why) &&
      Find(handle, "archive_filter_bytes", l.filter_bytes, why) &&
      Find(handle, "archive_entry_pathname", l.entry_pathname, why) &&
      Find(handle, "archive_entry_pathname_utf8", l.entry_pathname_utf8, why) &&
      Find(handle, "archive_entry_filetype", l.entry_filetype, why) &&
      Find(handle, "archive_entry_size_is_set", l.entry_size_is_set, why) &&
      Find(handle, "archive_entry_size", l.entry_size, why) &&
      Find(handle, "archive_entry_is_encrypted", l.entry_is_encrypted, why);
  if (!found) {
    // A partly resolved library is unloaded, and the table built so far is dropped along with
    // library.
    dlclose(handle);
    return nullptr;
  }
  // Never closed: a table handed out may be kept for the process's life.
  return library;
}

const ArchiveLibrary* SystemArchiveLibrary(std::string& why) {
  // A function-local static is initialised once, even with callers on several threads, so a failed
  // load is never retried.
  static const Loaded loaded = [] {
    Loaded l;
    l.library = OpenArchiveLibrary(PACK_LIBARCHIVE_SONAME, l.why);
    return l;
  }();
  why = loaded.why;
  return loaded.library.get();
}

}  // namespace pc
