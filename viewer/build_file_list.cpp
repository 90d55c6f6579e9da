#include "viewer/build_file_list.h"

namespace viewer {

bool BuildFileList(Packview& v) {
  ViewerState& s = v.state;
  for (;;) {
    s.list.count = 1;
    int16_t accepted = 0;
    InputField(v.con, v.video, v.keys, v.field, kSpecColumn, kFieldRow, kSpecWidth, 13, 0,
               s.fileSpec, accepted);
    // Kept from the days of a command line: a slash would have been a switch and a space the end
    // of the mask. The field and the next prompt show the replaced text.
    for (size_t i = 0; i < s.fileSpec.Length(); ++i)
      if (s.fileSpec[i] == '/' || s.fileSpec[i] == ' ') s.fileSpec[i] = 'Q';
    ListMask(s.fileSpec.View(), s.list, s.listFolder);
    if (s.list.count >= 2) break;
    if (!accepted) return false;
  }
  s.top = 1;
  s.selected = 1;
  return true;
}

}  // namespace viewer
