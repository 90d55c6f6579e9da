#include "viewer/packview.h"

#include <memory>

#include "art/packview_title.h"
#include "kit/hardware_cursor.h"
#include "kit/program_end.h"
#include "kit/screen_image.h"
#include "kit/slide_in.h"
#include "viewer/browser.h"
#include "viewer/build_file_list.h"

namespace viewer {
namespace {

constexpr int kRollSteps = 22;
constexpr unsigned kRollPauseMs = 10;

// The speed and the file spec after the first listing, in light magenta on the background the
// console took over at start-up.
void WriteFields(Packview& v) {
  kit::GoToCell(v.con, kSpeedColumn, kFieldRow);
  kit::SetForeground(v.con, 13);
  kit::ConsoleWriteNumber(v.con, v.state.speed);
  kit::GoToCell(v.con, kSpecColumn, kFieldRow);
  kit::ConsoleWrite(v.con, v.state.fileSpec);
}

// The title rolls away upwards, the screen the user had slides back in from the top, and the
// program ends with the normal cursor and status 0.
[[noreturn]] void ExitSequence(Packview& v) {
  kit::SetBackground(v.con, 0);
  kit::SetForeground(v.con, 7);
  kit::GoToCell(v.con, 1, 24);
  SetNumLock(v.con, false);
  SetCapsLock(v.con, false);
  SetScrollLock(v.con, false);
  for (int i = 0; i < kRollSteps; ++i) {
    kit::ConsoleWriteLine(v.con);
    kit::WaitMs(v.con, kRollPauseMs);
  }
  kit::ClearScreen(v.con);
  kit::SlideInScreen(v.con, v.video, v.slots, 1, 1);
  kit::CursorUnderline(v.con, v.video);
  kit::EndProgram(0);
}

}  // namespace

void StartUp(Packview& v, pc::Machine& m) {
  kit::InitConsole(v.con, m);
  InitKeyReader(v.con, v.keys);
  kit::DetectVideo(m, v.video);
  kit::InitScreenSlots(v.con, v.slots);
  ansi::StartAnsiDevice(v.con, v.device);
  InitInputField(v.field);
  v.con.breakCheck = false;  // Ctrl-Break is only a key here
}

void ShowTitle(Packview& v) {
  kit::SaveToSlot(v.con, v.video, v.slots, 1);
  v.state.top = 1;
  v.state.selected = 1;
  v.state.speed = 0;
  v.state.list.count = 1;
  SetNumLock(v.con, false);
  const kit::CountedString<255> banner("QUBiX '94");
  kit::ConsoleWrite(v.con, banner);
  kit::ConsoleWriteLine(v.con);
  kit::ClearScreen(v.con);
  kit::CursorHidden(v.con, v.video);
  kit::DrawScreenImage(art::kPackviewTitle.bytes, pc::SegmentBytes(*v.con.pc, v.video.screenSegment),
                       art::kPackviewTitle.length);
}

void RunPackview(pc::Machine& m) {
  // Large (the list alone is 51 KiB): on the heap, value-initialised like program-wide variables.
  auto owned = std::make_unique<Packview>();
  Packview& v = *owned;
  StartUp(v, m);
  ShowTitle(v);
  if (!BuildFileList(v)) ExitSequence(v);
  WriteFields(v);
  do {
    BlankListRows(v);
    BrowseList(v);
  } while (v.state.lastKey != kKeyEscape);
  ExitSequence(v);
}

}  // namespace viewer
