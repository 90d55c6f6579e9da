// The DOS file services over the machine's file table: opening, reading, creating, writing and
// closing. Handles are small numbers; -1 is none. Every handle belongs to the machine's file
// table until DosClose, so nothing stays open when the machine goes away. A handle that is not in
// the table is refused with error 6, so no other descriptor of the process is ever read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos_error.h"

namespace pc {

struct Machine;

// Only a regular file opens: a FIFO, a device or a directory is refused with 5 (access denied,
// as DOS refuses a directory or a device it cannot read as a file), and looking never blocks.
// A name through a zip pack (PACK.ZIP\ART\X.ANS) opens the member, unpacked into memory.
uint16_t DosOpenRead(Machine& m, std::string_view name, int& handle);
// For a program that reads like cat: a host path exactly as given, no DOS name rules, of any
// kind that reads in sequence (a FIFO or pipe too: opening one waits for its writer, as cat's
// does); a directory is refused with 5.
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

}  // namespace pc
