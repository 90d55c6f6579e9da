/*
 * Lets go of each entry a table still holds when it is destroyed or moved over.
 */
#include "file_table.h"

#include <unistd.h>

#include <new>

#include "new_file.h"

namespace pc {

void LetGo(const FileTable::Entry& e) {
  if (e.final.empty()) {
    close(e.fd);
    return;
  }
  NewFile file{e.fd, e.temp};
  DropNewFile(file);
}

FileTable& FileTable::operator=(FileTable&& other) noexcept {
  if (this != &other) {
    // Old entries are let go before the moved-in ones take their place.
    this->~FileTable();
    new (this) FileTable(std::move(other));
  }
  return *this;
}

FileTable::~FileTable() {
  for (const Entry& e : open) LetGo(e);
}

}  // namespace pc
