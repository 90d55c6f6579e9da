// The names a batch gives its pictures: each file's own name (its path's last part) with ".png"
// after it, and for a name that an earlier file of the run already took, "~2", "~3"... before
// the ".png". Names are claimed in the order the files come, so the same files in the same order
// get the same names however many threads draw them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace shot {

struct PictureNames {
  // Of every name handed out, a 64-bit digest rather than the name: a run of a million files
  // keeps a few dozen megabytes, not every path. Two names of one digest only cost a "~2".
  std::unordered_set<uint64_t> taken;
  // For each file name met, the number to try first when it comes again, so ten thousand files
  // of one name (FILE_ID.DIZ in every pack) cost no more than ten thousand of different names.
  std::unordered_map<uint64_t, int> nextNumber;
};

// The picture's file name for `file`, "" when the path ends in no name (a trailing "/", "." or
// "..").
std::string ClaimPictureName(PictureNames& names, std::string_view file);

}  // namespace shot
