// What a batch shows on a terminal while it works: one line, redrawn in place, with the files
// done, those that failed and the pace.
#pragma once

#include <cstdint>
#include <string>

namespace shot {

// The line (no line end, at most 79 columns, all ASCII): a bar and a percentage when the number of files
// is known (total >= 0), the count alone when the files come from a list.
std::string ProgressLine(int64_t done, int64_t failed, int64_t total, int64_t elapsedMs);

}  // namespace shot
