// The application record file: the record alone, 580 bytes, named after the applicant's board.
#pragma once

#include "apply/application_record.h"
#include "kit/console.h"
#include "kit/counted_string.h"

namespace apply {

// True for a stem that would name a file somewhere other than the current folder (a / or \ in
// it) or that no file name can hold (a NUL): such a stem is refused like a name the file system
// rejects.
bool StemLeavesFolder(const kit::CountedString<255>& stem);

// Writes the record to stem + ".APP" in the current folder, replacing a file of that name. The
// new file takes the name only once it is whole, so a failed write leaves no short file and the
// old one as it was. When the file cannot be created: "Error creating Application -- halting.."
// on a cleared screen and the end of the program with 0. A failed write or close ends it with
// the run-time error report.
void WriteApplicationFile(kit::Console& con, const ApplicationRecord& record,
                          const kit::CountedString<255>& stem);

}  // namespace apply
