#include "viewer/browser.h"

#include <algorithm>
#include <string>

#include "art/packview_title.h"
#include "kit/direct_screen.h"
#include "kit/directory_search.h"
#include "kit/io_result.h"
#include "kit/text_file.h"
#include "kit/screen_image.h"
#include "viewer/file_display.h"
#include "viewer/key_reader.h"

namespace viewer {
namespace {

constexpr uint8_t kF6 = 192, kUp = 200, kPointerUp = 128, kHome = 199, kPgDn = 209, kEnd = 207,
                  kLeft = 203, kEnter = 13, kLeftButton = 133, kRight = 205, kRightButton = 132,
                  kPgUp = 201, kEscape = 27, kDown = 208, kPointerDown = 129;
constexpr uint8_t kEveryAttribute = 63;
constexpr int kEntryField = 67;  // entries shorter than this are filled with spaces to column 75

// Writes text at the cursor through the console, except that the four bytes the console acts on
// (bell, backspace, line feed, carriage return) are drawn as their glyphs too: a file name may
// hold any byte, and what it holds is shown, never obeyed.
void WriteGlyphs(Packview& v, std::string_view text) {
  for (char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (ch != 0x07 && ch != 0x08 && ch != 0x0A && ch != 0x0D) {
      kit::ConsoleWrite(v.con, ch);
      continue;
    }
    const int column = kit::CursorColumn(v.con), row = kit::CursorRow(v.con);
    kit::ConsoleWrite(v.con, ' ');  // moves on, wrapping, as the glyph would
    const char glyph[1] = {c};
    kit::PutText(*v.con.pc, v.video, static_cast<uint8_t>(column), static_cast<uint8_t>(row),
                 v.con.attribute, std::string_view(glyph, 1));
  }
}

void DrawTitle(Packview& v) {
  kit::DrawScreenImage(art::kPackviewTitle.bytes, pc::SegmentBytes(*v.con.pc, v.video.screenSegment),
                       art::kPackviewTitle.length);
}

// The speed and the file spec in their fields, light magenta on black.
void DrawFields(Packview& v) {
  DrawSpeed(v);
  kit::SetForeground(v.con, 13);
  kit::GoToCell(v.con, kSpecColumn, kFieldRow);
  kit::ConsoleWrite(v.con, v.state.fileSpec);
}

void DrawListRow(Packview& v, int k) {
  ViewerState& s = v.state;
  const auto& entry = EntryAt(s.list, s.top + k);
  kit::GoToCell(v.con, kListLeft, kListTop + k);
  if (entry == EntryAt(s.list, s.selected)) {
    kit::SetForeground(v.con, 15);
    kit::SetBackground(v.con, 13);
  }
  WriteGlyphs(v, entry.View());
  if (entry.Length() < kEntryField)
    for (size_t i = entry.Length(); i < kEntryField + 1; ++i) kit::ConsoleWrite(v.con, ' ');
  kit::SetForeground(v.con, 0);
  kit::SetBackground(v.con, 7);
  kit::ConsoleWrite(v.con, ' ');
}

// The browser's key table. Answers whether the window must be drawn again.
bool ApplyKey(Packview& v, uint8_t key) {
  ViewerState& s = v.state;
  switch (key) {
    case kF6:
      if (!BuildFileList(v)) s.lastKey = kEscape;  // the user gave up at the prompt: end
      return true;
    case kUp:
    case kPointerUp:
      --s.selected;
      if (s.selected < s.top) s.top = s.selected;
      if (s.top < 1) s.top = s.selected = 1;
      return true;
    case kHome:
      s.selected = 1;
      s.top = 1;
      return true;
    case kPgDn:
      s.selected = static_cast<int16_t>(std::min<int>(s.selected + 4, s.list.count));
      if (s.selected >= s.top + kListRows) s.top = s.selected;
      return true;
    case kEnd:
      s.selected = s.list.count;
      s.top = static_cast<int16_t>(std::max(s.list.count - 4, 1));
      return true;
    case kLeft:
      if (--s.speed < 0) s.speed = 9;
      DrawSpeed(v);
      return false;
    case kEnter:
    case kLeftButton:
      ShowFile(v);
      return true;
    case kRight:
    case kRightButton:
      if (++s.speed > 9) s.speed = 0;
      DrawSpeed(v);
      return false;
    case kPgUp:
      s.selected = static_cast<int16_t>(std::max(s.selected - 4, 1));
      if (s.selected < s.top) s.top = s.selected;
      return true;
    case kEscape:
      return true;
    case kDown:
    case kPointerDown:
      s.selected = static_cast<int16_t>(std::min<int>(s.selected + 1, s.list.count));
      if (s.selected >= s.top + kListRows) ++s.top;
      return true;
    default:
      return false;
  }
}

}  // namespace

void BlankListRows(Packview& v) {
  kit::SetBackground(v.con, 7);
  const auto blank = kit::RepeatChar(69, ' ');
  for (int row = kListTop; row < kListTop + kListRows; ++row)
    kit::PutText(*v.con.pc, v.video, kListLeft, static_cast<uint8_t>(row), 0x00, blank);
}

void BrowseList(Packview& v) {
  kit::SetForeground(v.con, 0);
  for (int k = 0; k < kListRows; ++k) DrawListRow(v, k);
  for (;;) {
    v.state.lastKey = ReadKeyCode(v.con, v.keys);
    if (ApplyKey(v, v.state.lastKey)) return;
  }
}

void DrawSpeed(Packview& v) {
  kit::GoToCell(v.con, kSpeedColumn, kFieldRow);
  kit::SetBackground(v.con, 0);
  kit::SetForeground(v.con, 13);
  kit::ConsoleWriteNumber(v.con, v.state.speed);
  kit::SetForeground(v.con, 15);
}

bool FileExists(Packview& v, std::string_view name) {
  kit::SearchRec rec{};
  return kit::FindFirst(v.con, name, kEveryAttribute, rec) == 0;
}

void ShowFile(Packview& v) {
  ViewerState& s = v.state;
  kit::SetBackground(v.con, 0);
  kit::ClearScreen(v.con);
  DrawTitle(v);
  // The whole listed name, from where it was listed: the list may hold long names and a folder.
  const auto& entry = EntryAt(s.list, s.selected);
  std::string name(s.listFolder.View());
  if (entry.Length() > 1) name += entry.View().substr(1);
  if (!FileExists(v, name)) return;
  SetNumLock(v.con, false);
  SetScrollLock(v.con, false);
  SetCapsLock(v.con, false);
  WriteFileText(v.con, v.device, v.file, name, static_cast<uint8_t>(s.speed));
  WriteClosingLine(v.con, v.device);
  kit::SetForeground(v.con, 0);
  for (;;) {
    const uint8_t key = ReadKeyCode(v.con, v.keys);
    if (key != 126 && (key < 128 || key > 131)) break;
  }
  kit::ClearScreen(v.con);
  DrawTitle(v);
  DrawFields(v);
  kit::SetForeground(v.con, 15);
  if (v.file.open()) kit::CloseText(v.con, v.file, kit::IoCheck::Off);
  kit::IoResult(v.con);
}

}  // namespace viewer
