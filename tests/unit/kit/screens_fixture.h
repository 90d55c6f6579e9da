// A PC with the video detected and the saved-screen slots started, as packview (or, asked for,
// packapp) has them, and a screen painted with a pattern that differs in every row and column.
#pragma once

#include <cstring>
#include <string>

#include "kit/saved_screens.h"
#include "kit/video_detect.h"
#include "pc/machine.h"
#include "support/console_fixture.h"

namespace kit_test {

enum class Program { Viewer, Application };

struct Screens {
  support::ConsolePc<> p;
  kit::VideoState video{};
  kit::ScreenSlots slots{};

  explicit Screens(pc::Adapter adapter = pc::Adapter::Vga, Program program = Program::Viewer)
      : p(adapter) {
    video.zeroShapeHidesCursor = program == Program::Application;
    kit::DetectVideo(*p.m, video);
    kit::InitScreenSlots(p.con, slots);
  }

  uint8_t* Buffer() { return pc::SegmentBytes(*p.m, video.screenSegment); }
  // The whole visible screen, character and attribute bytes.
  std::string Cells() {
    return std::string(reinterpret_cast<const char*>(Buffer()), pc::kScreenBytes);
  }
  // One row's cells (160 bytes) out of a screen copy such as Cells() or a recorded frame.
  static std::string RowOf(const uint8_t* screen, int row) {
    return std::string(reinterpret_cast<const char*>(screen) + (row - 1) * 160, 160);
  }
  static std::string CellOf(const uint8_t* screen, int column, int row) {
    return std::string(reinterpret_cast<const char*>(screen) + (row - 1) * 160 + (column - 1) * 2,
                       2);
  }
  // A picture in which every cell tells its column and row apart from all others nearby.
  void Paint(uint8_t seed) {
    uint8_t* cells = Buffer();
    for (int r = 0; r < pc::kScreenRows; ++r) {
      for (int c = 0; c < pc::kScreenColumns; ++c) {
        cells[(r * 80 + c) * 2] = static_cast<uint8_t>(33 + (seed + c) % 90);
        cells[(r * 80 + c) * 2 + 1] = static_cast<uint8_t>(1 + (seed + r) % 120);
      }
    }
  }
  void SetShape(uint8_t top, uint8_t bottom) {
    p.m->low[pc::kBdaCursorShape + 1] = top;
    p.m->low[pc::kBdaCursorShape] = bottom;
  }
  std::pair<int, int> Shape() const {
    return {p.m->low[pc::kBdaCursorShape + 1], p.m->low[pc::kBdaCursorShape]};
  }
};

}  // namespace kit_test
