// The application record file: the record alone, 580 bytes, named after the applicant's board.
#pragma once

#include "apply/application_record.h"
#include "kit/console.h"
#include "kit/counted_string.h"

namespace apply {

// True for a stem that a DOS file system would refuse as a file in the current folder: empty
// (".APP"), starting with a dot (hidden on this system), holding a / or \ (a name somewhere
// else) or a NUL (which no file name can hold). Such a stem gets the creation failure.
bool StemRefused(const kit::CountedString<255>& stem);

// Writes the record to stem + ".APP" in the current folder, the name exactly as typed, replacing
// a file of exactly that name and no other. The new file takes the name only once it is whole,
// so a failed write leaves no short file and the old one as it was. When the file cannot be created: "Error creating Application -- halting.."
// on a cleared screen and the end of the program with 0. A failed write or close ends it with
// the run-time error report.
void WriteApplicationFile(kit::Console& con, const ApplicationRecord& record,
                          const kit::CountedString<255>& stem);

}  // namespace apply
