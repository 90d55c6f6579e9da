// packview's program-wide state: the typed file spec, the file list, the display speed and the
// list window's position, shared by the program flow, the file list and the browser.
#pragma once

#include <cstdint>

#include "kit/counted_string.h"
#include "viewer/file_list.h"

namespace viewer {

struct ViewerState {
  kit::CountedString<255> fileSpec;  // the mask as typed (at most 12 characters), / and space as Q
  FileList list;                     // entries and count
  int16_t speed;                     // ms per character of a file display, 0 to 9
  int16_t top;                       // list position on the window's first row
  int16_t selected;                  // list position of the selected entry
  uint8_t lastKey;                   // the key that ended the last BrowseList
  // Where the listed names live: the folder part of the listed mask with / as its separator
  // ("ART/"), empty for the current folder. A chosen name is opened from there.
  kit::CountedString<255> listFolder;
};

// Fixed places on the title screen (1-based column, row).
inline constexpr int kSpeedColumn = 29, kFieldRow = 15;
inline constexpr int kSpecColumn = 57, kSpecWidth = 12;
inline constexpr int kListLeft = 7, kListTop = 18, kListRows = 5;

}  // namespace viewer
