// DOS services over the host's file system and processes. Names are DOS names: bytes, matched
// without regard to case, with \ or / between directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine.h"

namespace pc {

// Classic DOS / run-time error numbers.
enum DosError : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosInvalidAccess = 12,
  kDosNoMoreFiles = 18,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kFileNotOpen = 103,
};

uint16_t DosErrorFromErrno(int err);

// The host path for a DOS name: the name itself when it exists, else each directory and the
// last part matched without regard to case where the exact spelling is missing; parts that match
// nothing stay as given.
std::string ResolveDosName(std::string_view name);

// Handles are small numbers; -1 is none. Every handle belongs to the machine's file table until
// DosClose, so nothing stays open when the machine goes away. A handle that is not in the table
// is refused with error 6, so no other descriptor of the process is ever read or written.
// Only a regular file opens: a FIFO, a device or a directory is refused with 5 (access denied,
// as DOS refuses a directory or a device it cannot read as a file), and looking never blocks.
uint16_t DosOpenRead(Machine& m, std::string_view name, int& handle);
// For a tool that reads like cat (packshot): a host path exactly as given, no DOS name rules,
// of any kind that reads in sequence (a FIFO or pipe too: opening one waits for its writer, as
// cat's does); a directory is refused with 5.
uint16_t DosOpenStream(Machine& m, const std::string& path, int& handle);
// Standard input as it stands, its position kept, under a handle of its own; 6 when it is closed.
uint16_t DosOpenStandardInput(Machine& m, int& handle);
uint16_t DosRead(Machine& m, int handle, uint8_t* buffer, size_t n, size_t& got);
// Creates or replaces the file of exactly that name (its folder part matched as DOS names are;
// a file whose name differs from it only in case is not replaced). The old file, if any, stays whole until DosClose commits the new one.
// A new file gets the mode of a plain create (0666 less the umask); a replaced one keeps its mode.
// A symbolic link is replaced by the file, never written through.
uint16_t DosCreate(Machine& m, std::string_view name, int& handle);
uint16_t DosWrite(Machine& m, int handle, const uint8_t* data, size_t n);
// For a created file: syncs it, renames it over the old one and syncs the directory; 101 when the
// directory cannot be synced, though the new file is in place.
uint16_t DosClose(Machine& m, int handle);
// Drops a file being created without committing it (the old file stays).
void DosAbandon(Machine& m, int handle);

// Search for the first entry matching name (which may hold * and ?) under the attribute mask
// (bit 4 directories, bit 1 hidden: names starting with a dot). 0 when one is found; 2 (no
// wildcards) or 18 (wildcards) when nothing matches; 3 when the directory does not exist.
uint16_t DosFindFirst(std::string_view name, uint8_t attributeMask);

// One entry found by a directory search: the host's whole name (not cut to 8.3), its DOS
// attribute bits (01h read-only, 02h hidden, 10h directory, 20h archive) and its size.
struct DosDirEntry {
  std::string name;
  uint8_t attribute;
  uint64_t size;
};

inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// A search in progress. The directory is read whole and closed by DosFindFirstEntry, so a search
// holds nothing open and may simply be dropped.
struct DosSearch {
  std::vector<DosDirEntry> found;
  size_t next;
};

// DOS find-first: the entries of a directory matching name's last part (* and ? without regard
// to case; "*.*" also takes names without a dot; an empty last part is "*"), "." and ".."
// left out, directories only when the mask has 10h, hidden ones only when it has 02h. Entries
// come in the directory's own order.
// 0 and the first entry when one matches; 18 (or 2 without wildcards) when none does; 3 when
// the directory does not exist.
uint16_t DosFindFirstEntry(std::string_view name, uint8_t attributeMask, DosSearch& search,
                           DosDirEntry& entry);
// DOS find-next: 0 and the next entry, or 18 when there are no more.
uint16_t DosFindNextEntry(DosSearch& search, DosDirEntry& entry);

// The value of NAME= in the environment, or empty.
std::string DosGetEnv(std::string_view name);

// Runs a program with a DOS command tail, split into arguments at blanks; no shell is involved.
// Waits for it to end. The child's standard streams are /dev/null so it cannot draw on the
// screen behind the PC's back, and it starts with every signal in its default action. A signal
// that ends the program while it waits ends it at once (the host's ProgramEnd), the child left
// to run its course.
uint16_t DosExec(Machine& m, std::string_view program, std::string_view tail);

}  // namespace pc
