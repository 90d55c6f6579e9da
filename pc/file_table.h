// The machine's file table: the DOS files the program has open, each by its descriptor. The DOS
// file services (pc/dos_files.h) open, read, create, write and close through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// The DOS files the program has open. A file being created takes its real name only when closed
// (pc/new_file.h), so a failed or abandoned write never costs the old file and an interrupted one
// leaves nothing. Whatever is still open when the machine goes away is closed, and unfinished
// files dropped.
struct FileTable {
  struct Entry {
    int fd;
    std::string temp;   // a file being created under a hidden name: that name
    std::string final;  // a file being created: its name; empty for a file opened for reading
    // A member of a zip pack, unpacked: reads come from here, and fd, the archive's, only
    // keeps the handle's number taken while the member is open.
    bool inMemory = false;
    std::vector<uint8_t> memory = {};
    size_t position = 0;
  };
  std::vector<Entry> open;

  FileTable() = default;
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  FileTable(FileTable&& other) noexcept : open(std::move(other.open)) { other.open.clear(); }
  FileTable& operator=(FileTable&& other) noexcept;
  ~FileTable();
};

// Lets go of an entry: a file being read is closed, one being created dropped unnamed.
void LetGo(const FileTable::Entry& e);

}  // namespace pc
