/*
 * Lets the applicant toggle roles in a menu on rows 11 to 17. DrawSelector clears the rows it
 * needs and lists every entry; SelectRoles then reads keys, ClassifyRoleKey turns each into a
 * move, toggle, beep or leave, and MoveRole wraps the highlight around the table. Each toggle
 * flips the bit in record.Roles whose number is the entry's index and shows or erases a check mark
 * at column 20 of its row. The loop returns only on Escape.
 */
#include "apply/role_selector.h"

#include "apply/form_drawing.h"
#include "kit/pipe_text.h"
#include "pc/scan_codes.h"

namespace apply {
namespace {

constexpr uint8_t kEnter = 13, kEscape = 27, kBell = 7;
constexpr uint8_t kCheckMark = 251;
constexpr int kMarkColumn = 20;
constexpr uint8_t kRoleCount = kRoleTable.size();

// The key word's scan code sits in its high byte: 0x1234 gives 0x12.
constexpr uint8_t ScanOf(uint16_t keyWord) { return static_cast<uint8_t>(keyWord >> 8); }

uint8_t UpCase(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch; }

// Each entry is drawn at its own column and row, so drawing it again in other colours replaces it
// in place.
void WriteEntry(kit::Console& con, const RoleEntry& entry) {
  kit::GoToCell(con, entry.column, entry.row);
  kit::ConsoleWrite(con, entry.name);
  kit::ConsoleWriteLine(con);
}

void Highlight(kit::Console& con, uint8_t index) {
  kit::SetForeground(con, 14);
  kit::SetBackground(con, 1);
  WriteEntry(con, kRoleTable[index]);
  kit::SetForeground(con, 15);
  kit::SetBackground(con, 0);
}

void Rule(kit::Console& con, int row) {
  kit::GoToCell(con, 1, row);
  DrawRule(con, 8, kRuleChar);
}

void DrawSelector(kit::Console& con) {
  for (int row : {11, 12, 14}) {
    kit::GoToCell(con, 1, row);
    kit::ClearToLineEnd(con);
  }
  Rule(con, 18);
  kit::GoToCell(con, 22, 19);
  kit::WritePipeText(con, "|15Hit |02E|10n|02T|10e|02R |15to Toggle, |04ESC |15 to quit.");
  Rule(con, 20);
  kit::SetForeground(con, 15);
  for (const RoleEntry& entry : kRoleTable) WriteEntry(con, entry);
}

void Toggle(kit::Console& con, ApplicationRecord& record, uint8_t index) {
  // index is at most 6, so the bit fits a byte: index 3 gives 8, the Cracker bit.
  const uint8_t bit = static_cast<uint8_t>(1u << index);
  kit::GoToCell(con, kMarkColumn, kRoleTable[index].row);
  record.Roles ^= bit;
  // The mark shows the bit's new state after the flip, so two toggles leave a blank.
  kit::ConsoleWrite(con, (record.Roles & bit) ? kCheckMark : ' ');
}

}  // namespace

const std::array<RoleEntry, 7> kRoleTable = {{
    {11, 30, "ANSi Artist"},
    {12, 31, "VGA Artist"},
    {13, 31, "RiP Artist"},
    {14, 32, "Cracker"},
    {15, 33, "Sounds"},
    {16, 34, "Coder"},
    {17, 28, "Distribution Site"},
}};

RoleKey ClassifyRoleKey(uint8_t first, uint8_t second) {
  // Enter, Escape and zero are unchanged by UpCase, so only those three bytes reach a case other
  // than the beep.
  switch (UpCase(first)) {
    case kEnter:
      return RoleKey::kToggle;
    case kEscape:
      return RoleKey::kLeave;
    // An extended key: only the four arrow scan codes move the highlight; any other scan code is
    // ignored without a beep.
    case 0:
      switch (second) {
        case ScanOf(pc::key::kUp):
        case ScanOf(pc::key::kLeft):
          return RoleKey::kPrevious;
        case ScanOf(pc::key::kDown):
        case ScanOf(pc::key::kRight):
          return RoleKey::kNext;
        default:
          return RoleKey::kIgnore;
      }
    // Every other plain key, letters and digits included, beeps.
    default:
      return RoleKey::kBeep;
  }
}

uint8_t MoveRole(uint8_t current, RoleKey move) {
  // Wraps at both ends: from 0 Previous goes to 6, and from 6 Next goes to 0.
  if (move == RoleKey::kPrevious) return current == 0 ? kRoleCount - 1 : current - 1;
  if (move == RoleKey::kNext) return current == kRoleCount - 1 ? 0 : current + 1;
  return current;
}

void SelectRoles(kit::Console& con, ApplicationRecord& record) {
  DrawSelector(con);
  uint8_t current = 0;
  Highlight(con, current);
  for (;;) {
    const uint8_t first = kit::ReadKeyByte(con);
    // Only the zero of an extended key has a second byte to fetch.
    const uint8_t second = first == 0 ? kit::ReadKeyByte(con) : 0;
    const RoleKey key = ClassifyRoleKey(first, second);
    switch (key) {
      case RoleKey::kBeep:
        kit::ConsoleWrite(con, kBell);
        break;
      case RoleKey::kIgnore:
        break;
      case RoleKey::kPrevious:
      case RoleKey::kNext:
        WriteEntry(con, kRoleTable[current]);  // back to normal, in the white on black left set
        current = MoveRole(current, key);
        Highlight(con, current);
        break;
      case RoleKey::kToggle:
        Toggle(con, record, current);
        break;
      case RoleKey::kLeave:
        return;
    }
  }
}

}  // namespace apply
