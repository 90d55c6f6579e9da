// packview on the script host: the program's records started as its start-up starts them, a
// scratch folder as the current folder, the screen read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "support/console_fixture.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/program_end.h"
#include "pc/scan_codes.h"
#include "viewer/build_file_list.h"
#include "viewer/packview.h"

namespace viewer_test {

namespace fs = std::filesystem;

inline constexpr uint16_t kEnterKey = 0x1C0D, kEscapeKey = 0x011B;

using support::InScratchFolder;

struct Viewer : support::Pc<> {
  std::unique_ptr<viewer::Packview> v = std::make_unique<viewer::Packview>();

  explicit Viewer(bool mouse = false, bool startUp = true) {
    if (mouse) pc::InstallMouseDriver(*m);
    if (!startUp) return;
    viewer::StartUp(*v, *m);
    v->state.top = v->state.selected = 1;
  }
  viewer::ViewerState& s() { return v->state; }
  // A list of n entries named E01.ANS, E02.ANS, ...
  void FillList(int n) {
    viewer::ClearFileList(s().list);
    for (int i = 1; i <= n; ++i) {
      char name[24];  // room for any int, as the compiler reckons
      std::snprintf(name, sizeof name, " E%02d.ANS", i);
      s().list.entries[static_cast<size_t>(i - 1)].Assign(name);
    }
    s().list.count = static_cast<int16_t>(n);
  }
  std::string RowText(int row) const { return support::ScreenRow(*m, row); }
  uint8_t Char(int column, int row) const { return support::CharAt(*m, column, row); }
};

using support::EndCode;

}  // namespace viewer_test
