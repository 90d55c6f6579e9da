// A handle of the machine's file table that lets go of itself: dropped unclosed, a file being
// read is closed and one being created is abandoned (the old file stays whole), as the table
// does for every handle when the machine goes. Move-only, so one owner closes it.
#pragma once

#include <utility>

#include "dos_files.h"
#include "machine.h"

namespace pc {

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(Machine& m, int handle) noexcept : machine_(&m), handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept
      : machine_(other.machine_), handle_(std::exchange(other.handle_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Drop();
      machine_ = other.machine_;
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  // A handle must not outlive its machine: the machine owns the table it points into.
  ~FileHandle() { Drop(); }

  bool Valid() const { return handle_ >= 0; }
  int Get() const { return handle_; }
  Machine& Owner() const { return *machine_; }
  // Gives the handle up unclosed, for DosClose to commit or close it.
  int Release() noexcept { return std::exchange(handle_, -1); }

 private:
  void Drop() noexcept {
    if (handle_ >= 0) DosAbandon(*machine_, handle_);
    handle_ = -1;
  }

  Machine* machine_ = nullptr;
  int handle_ = -1;
};

}  // namespace pc
