// libarchive, loaded the first time a zip pack is read rather than when a program starts: with
// the libraries it pulls in (ICU, libxml2, OpenSSL and more) it takes longer to load than the PC
// takes to start, and most runs never open a pack.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

namespace pc {

// The calls the zip reader makes, by libarchive's own names without the "archive_" prefix.
struct ArchiveLibrary {
  decltype(&::archive_read_new) read_new;
  decltype(&::archive_read_free) read_free;
  decltype(&::archive_read_support_format_zip_seekable) read_support_format_zip_seekable;
  decltype(&::archive_read_open_fd) read_open_fd;
  decltype(&::archive_read_next_header) read_next_header;
  decltype(&::archive_read_data) read_data;
  decltype(&::archive_error_string) error_string;
  decltype(&::archive_filter_bytes) filter_bytes;
  decltype(&::archive_entry_pathname) entry_pathname;
  decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8;
  decltype(&::archive_entry_filetype) entry_filetype;
  decltype(&::archive_entry_size_is_set) entry_size_is_set;
  decltype(&::archive_entry_size) entry_size;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted;
};

// The library by its shared-object name, with every call found; null, with the loader's words in
// why, when it cannot be loaded or lacks one. The library stays loaded for the process's life.
std::unique_ptr<const ArchiveLibrary> OpenArchiveLibrary(const char* soname, std::string& why);

// The installed libarchive, loaded once for the whole process (threads may ask at once); the
// same answer every time.
const ArchiveLibrary* SystemArchiveLibrary(std::string& why);

}  // namespace pc
