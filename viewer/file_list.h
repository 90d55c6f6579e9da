// packview's file list: the names of a folder that match the typed mask, as "DIR /B /O" with that
// mask would list them, built here without any command interpreter and without a list file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/console.h"
#include "kit/counted_string.h"

namespace viewer {

inline constexpr int kListCapacity = 200;

struct FileList {
  // Positions 1 to 200 are entries[0] to entries[199]; each is " " + a listed name, cut to 255.
  std::array<kit::CountedString<255>, kListCapacity> entries;
  int16_t count;
};

// The entry at list position p (1-based); a position outside 1-200 reads as an empty entry.
const kit::CountedString<255>& EntryAt(const FileList& list, int p);

// Makes all 200 entries empty; count is left alone.
void ClearFileList(FileList& list);

// Lists the mask's folder into the list: folders first, then files, each ordered by name and
// then extension without regard to case; hidden (dot) names left out, and names of more than
// 254 bytes, which an entry cannot hold whole; at most 200 entries, the rest dropped. The mask may start with a folder part ("ART\*.ANS"; \ or /), and a mask that
// names a folder lists that folder. folder receives the folder part that the listed names live
// in, with / as its separator ("ART/", or empty for the current folder). Answers the number of
// entries stored, which is also list.count; the other entries are empty.
int ListMask(std::string_view mask, FileList& list, kit::CountedString<255>& folder);

}  // namespace viewer
