// packview's list browser and file display: five entries of the file list in the title's list
// window, the viewer's keys, and a chosen file shown through AnsiOutput.
#pragma once

#include <string_view>

#include "viewer/packview_records.h"

namespace viewer {

// Blanks the five rows of the list window (black on black) and leaves light grey as the
// console's background.
void BlankListRows(Packview& v);

// Draws the window, then reads keys until one needs the window drawn again (state.lastKey).
void BrowseList(Packview& v);

// The speed digit in its field, light magenta on black.
void DrawSpeed(Packview& v);

// Shows the selected entry's file, then the closing line, and after the next key the title
// with both fields again.
void ShowFile(Packview& v);

// True when a directory search with every attribute finds the name.
bool FileExists(std::string_view name);

}  // namespace viewer
