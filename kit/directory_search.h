// Directory search: whether a name (which may hold * and ?) matches an entry, and the entries
// that match, one after the other.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/console.h"
#include "pc/dos_search.h"

namespace kit {

uint16_t FindFirstEntry(std::string_view name, uint8_t attributeMask);

// A directory search with what it found: the entry's whole name, attribute bits and size.
struct SearchRec {
  pc::DosSearch search;
  pc::DosDirEntry entry;
};
// DOS find-first and find-next over the host's long names (no 79-character cut): 0 and the
// entry in rec.entry, or the DOS error (18 when no more entries match).
uint16_t FindFirst(std::string_view name, uint8_t attributeMask, SearchRec& rec);
uint16_t FindNext(SearchRec& rec);

}  // namespace kit
