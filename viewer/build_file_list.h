// packview's prompt for the file spec and the listing it gives, asked for at start-up and by F6.
#pragma once

#include "viewer/packview_records.h"

namespace viewer {

// Asks for the file spec in its field and lists it, again until a listing holds two entries;
// then top = selected = 1 and true. False when Escape at the prompt led to a listing of fewer
// than two entries: the user has no other way out of the prompt, and packview ends.
bool BuildFileList(Packview& v);

}  // namespace viewer
