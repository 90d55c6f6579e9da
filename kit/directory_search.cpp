#include "kit/directory_search.h"

#include "pc/dos_search.h"

namespace kit {

uint16_t FindFirstEntry(Console& con, std::string_view name, uint8_t attributeMask) {
  (void)con;
  return pc::DosFindFirst(name.substr(0, 79), attributeMask);
}

uint16_t FindFirst(Console& con, std::string_view name, uint8_t attributeMask, SearchRec& rec) {
  (void)con;
  return pc::DosFindFirstEntry(name, attributeMask, rec.search, rec.entry);
}

uint16_t FindNext(Console& con, SearchRec& rec) {
  (void)con;
  return pc::DosFindNextEntry(rec.search, rec.entry);
}

}  // namespace kit
