// The DOS directory search over the host's directories, with DOS's matching rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos_dir_entry.h"
#include "dos_error.h"

namespace pc {

// Search for the first entry matching name (which may hold * and ?) under the attribute mask
// (bit 4 directories, bit 1 hidden: names starting with a dot). 0 when one is found; 2 (no
// wildcards) or 18 (wildcards) when nothing matches; 3 when the directory does not exist.
uint16_t DosFindFirst(std::string_view name, uint8_t attributeMask);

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

}  // namespace pc
