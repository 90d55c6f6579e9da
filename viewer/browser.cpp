/*
 * The packview list browser and file display, all working on the shared ViewerState in v.state.
 * BrowseList draws kListRows rows of the list, starting at list position top, with the selected
 * entry highlighted. It then feeds each key to ApplyKey, which moves selected, top or speed, and
 * returns as soon as a key needs the window drawn again. ShowFile joins listFolder to the selected
 * name, shows the file through the ANSI device, waits for a real key, and puts the title and
 * fields back.
 */
#include "viewer/browser.h"

#include <algorithm>
#include <string>

#include "art/packview_title.h"
#include "kit/direct_screen.h"
#include "kit/directory_search.h"
#include "kit/glyph_text.h"
#include "kit/io_result.h"
#include "kit/text_file.h"
#include "kit/screen_image.h"
#include "viewer/build_file_list.h"
#include "viewer/file_display.h"
#include "viewer/key_reader.h"

namespace viewer {
namespace {

// All six DOS attribute bits (0x3F), so the search matches hidden, system and folder entries as
// well.
constexpr uint8_t kEveryAttribute = 63;
constexpr int kEntryField = 67;  // entries shorter than this are filled with spaces to column 75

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

// Row k of the window shows list position top + k.
void DrawListRow(Packview& v, int k) {
  ViewerState& s = v.state;
  const auto& entry = EntryAt(s.list, s.top + k);
  kit::GoToCell(v.con, kListLeft, kListTop + k);
  // Entries are compared by their text, not their position, so a row is highlighted when it reads
  // the same as the selected entry.
  if (entry == EntryAt(s.list, s.selected)) {
    kit::SetForeground(v.con, 15);
    kit::SetBackground(v.con, 13);
  }
  kit::WriteGlyphs(v.con, v.video, entry.View());
  // Pads from the entry's length through column 67, then one more space follows: " A.TXT" (6) gets
  // 62 spaces, 68 cells plus 1, which is the 69 cells that BlankListRows clears.
  if (entry.Length() < kEntryField)
    for (size_t i = entry.Length(); i < kEntryField + 1; ++i) kit::ConsoleWrite(v.con, ' ');
  // Back to black on light grey, so the highlight ends before the trailing space and the next row.
  kit::SetForeground(v.con, 0);
  kit::SetBackground(v.con, 7);
  kit::ConsoleWrite(v.con, ' ');
}

// The browser's key table. Answers whether the window must be drawn again.
bool ApplyKey(Packview& v, KeyCode key) {
  ViewerState& s = v.state;
  switch (key) {
    case kKeyF6:
      if (!BuildFileList(v)) s.lastKey = kKeyEscape;  // the user gave up at the prompt: end
      return true;
    case kKeyUp:
    case kMouseUp:
      // Past the first entry, selected becomes 0, then top becomes 0, and both are clamped back to
      // 1.
      --s.selected;
      if (s.selected < s.top) s.top = s.selected;
      if (s.top < 1) s.top = s.selected = 1;
      return true;
    case kKeyHome:
      s.selected = 1;
      s.top = 1;
      return true;
    case kKeyPgDn:
      s.selected = static_cast<int16_t>(std::min<int>(s.selected + 4, s.list.count));
      // When the new selection falls below the window, it becomes the window's first row.
      if (s.selected >= s.top + kListRows) s.top = s.selected;
      return true;
    case kKeyEnd:
      s.selected = s.list.count;
      // Puts the last entry in the window's fifth row: count 12 gives top 8, showing 8 to 12.
      s.top = static_cast<int16_t>(std::max(s.list.count - 4, 1));
      return true;
    case kKeyLeft:
      // Speed wraps within 0 to 9; only its field changes, so no full redraw is needed.
      if (--s.speed < 0) s.speed = 9;
      DrawSpeed(v);
      return false;
    case kKeyEnter:
    case kMouseLeftButton:
      ShowFile(v);
      return true;
    case kKeyRight:
    case kMouseRightButton:
      if (++s.speed > 9) s.speed = 0;
      DrawSpeed(v);
      return false;
    case kKeyPgUp:
      s.selected = static_cast<int16_t>(std::max(s.selected - 4, 1));
      if (s.selected < s.top) s.top = s.selected;
      return true;
    // Returns so the caller sees lastKey as Escape.
    case kKeyEscape:
      return true;
    case kKeyDown:
    case kMouseDown:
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
  // Attribute 0x00 writes black on black; the console background set to light grey above stays in
  // effect afterwards.
  const auto blank = kit::RepeatChar(69, ' ');
  for (int row = kListTop; row < kListTop + kListRows; ++row)
    kit::PutText(*v.con.pc, v.video, kListLeft, static_cast<uint8_t>(row), 0x00, blank);
}

void BrowseList(Packview& v) {
  kit::SetForeground(v.con, 0);
  for (int k = 0; k < kListRows; ++k) DrawListRow(v, k);
  for (;;) {
    // Stored before ApplyKey so that F6 can replace it with Escape.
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

bool FileExists(std::string_view name) {
  kit::SearchRec rec{};
  // FindFirst answers 0 when an entry is found.
  return kit::FindFirst(name, kEveryAttribute, rec) == 0;
}

void ShowFile(Packview& v) {
  ViewerState& s = v.state;
  kit::SetBackground(v.con, 0);
  kit::ClearScreen(v.con);
  DrawTitle(v);
  // The whole listed name, from where it was listed: the list may hold long names and a folder.
  const auto& entry = EntryAt(s.list, s.selected);
  std::string name(s.listFolder.View());
  // Entries are " " + name; substr(1) drops the space.
  if (entry.Length() > 1) name += entry.View().substr(1);
  // A name that no search finds leaves only the title on the screen.
  if (!FileExists(name)) return;
  SetNumLock(v.con, false);
  SetScrollLock(v.con, false);
  SetCapsLock(v.con, false);
  WriteFileText(v.con, v.device, v.file, name, static_cast<uint8_t>(s.speed));
  WriteClosingLine(v.con, v.device);
  kit::SetForeground(v.con, 0);
  for (;;) {
    // Pointer movements and the tilde do not end the wait.
    const KeyCode key = ReadKeyCode(v.con, v.keys);
    // Only a non-pointer key other than the tilde ends the wait.
    if (key != '~' && (key < kMouseUp || key > kMouseRight)) break;
  }
  kit::ClearScreen(v.con);
  DrawTitle(v);
  DrawFields(v);
  kit::SetForeground(v.con, 15);
  // WriteFileText leaves the file open; it is closed here with checking off.
  if (v.file.open()) kit::CloseText(v.con, v.file, kit::IoCheck::Off);
  // Fetches and drops any error the close left held.
  kit::IoResult(v.con);
}

}  // namespace viewer
