/*
 * Passes directory searches to the DOS layer; only FindFirstEntry cuts the name to its first 79
 * characters.
 */
#include "kit/directory_search.h"

#include "pc/dos_search.h"

namespace kit {

uint16_t FindFirstEntry(std::string_view name, uint8_t attributeMask) {
  return pc::DosFindFirst(name.substr(0, 79), attributeMask);
}

uint16_t FindFirst(std::string_view name, uint8_t attributeMask, SearchRec& rec) {
  return pc::DosFindFirstEntry(name, attributeMask, rec.search, rec.entry);
}

uint16_t FindNext(SearchRec& rec) {
  return pc::DosFindNextEntry(rec.search, rec.entry);
}

}  // namespace kit
