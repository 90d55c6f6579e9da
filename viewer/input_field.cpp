/*
 * A one-line editor in a fixed-width screen field. InputField clamps the field to the 80x25 screen
 * and copies the text, cut to the width, into an Edit. It saves the hardware cursor, then reads
 * keys until the accept or cancel key. Movement and editing keys change the Edit's buffer, cursor
 * and mode and redraw it; any other key beeps. Only the accept key copies the buffer back; the
 * field is then drawn with the resulting text and the cursor's place and shape are restored.
 * InitInputField must fill the InputFieldState first.
 */
#include "viewer/input_field.h"

#include <string_view>

#include "kit/direct_screen.h"
#include "kit/hardware_cursor.h"

namespace viewer {
namespace {

constexpr uint8_t kFillChar = 254;  // the small centred square marks the field's free cells

// The state of one edit; column and row are 1-based screen cells, attribute the composed colour
// byte.
struct Edit {
  uint8_t column, row, width, attribute;
  kit::CountedString<255> buffer;
  uint8_t cursor;  // 1..width: where the next character goes
  bool insertMode;
};

// The text and, behind it, a small square in every free cell. A text longer than the field
// (one given to the call and kept by Escape) shows only as far as the field goes.
void DrawField(kit::Console& con, const kit::VideoState& video, const Edit& e,
               const kit::CountedString<255>& text) {
  const std::string_view shown = text.View().substr(0, e.width);
  kit::PutText(*con.pc, video, e.column, e.row, e.attribute, shown);
  const uint8_t length = static_cast<uint8_t>(shown.size());
  // Fills the free cells: width 10 with 4 characters puts 6 squares from column + 4.
  if (length < e.width) {
    kit::PutText(*con.pc, video, static_cast<uint8_t>(e.column + length), e.row, e.attribute,
                 kit::RepeatChar(static_cast<uint8_t>(e.width - length), kFillChar));
  }
}

void PlaceFieldCursor(kit::Console& con, const Edit& e) {
  kit::GoToCell(con, e.column + e.cursor - 1, e.row);
}

void Redraw(kit::Console& con, const kit::VideoState& video, const Edit& e) {
  DrawField(con, video, e, e.buffer);
  PlaceFieldCursor(con, e);
}

// Blocks for beepMs while the tone sounds.
void Beep(kit::Console& con, const InputFieldState& field) {
  kit::ToneOn(con, field.beepHz);
  kit::WaitMs(con, field.beepMs);
  kit::ToneOff(con);
}

// Inserts ch before the 1-based position; the caller makes sure the buffer has room.
void InsertAt(kit::CountedString<255>& s, uint8_t position, uint8_t ch) {
  // Shifts the characters from position onward one place right: "ABC" with x at 2 gives "AxBC".
  for (size_t i = s.Length(); i >= position; --i) s[i] = s[i - 1];
  s[position - 1] = ch;
  ++s.length;
}

// In overwrite mode the character under the cursor is erased first, so the insert replaces it.
void PutChar(Edit& e, uint8_t ch) {
  if (e.insertMode) {
    if (e.buffer.Length() >= e.width) return;  // a full field drops the character silently
  } else {
    e.buffer.Erase(e.cursor - 1, 1);  // nothing to erase behind the text
  }
  InsertAt(e.buffer, e.cursor, ch);
  // The cursor stays on the last cell: width 3, "ABC", cursor 3, typing X in overwrite gives "ABX"
  // with the cursor still at 3.
  if (e.cursor < e.width) ++e.cursor;
}

// Width 8: length 3 gives 4, and length 8 gives 8, the last cell.
uint8_t CursorBehindText(const Edit& e) {
  const size_t length = e.buffer.Length();
  return static_cast<uint8_t>(length < e.width ? length + 1 : e.width);
}

void ShapeForMode(kit::Console& con, const kit::VideoState& video, const Edit& e) {
  if (e.insertMode) {
    // Half block for insert mode, underline for overwrite.
    kit::CursorHalfBlock(con, video);
  } else {
    kit::CursorUnderline(con, video);
  }
}

}  // namespace

void InitInputField(InputFieldState& field) {
  field.beepHz = 500;
  field.beepMs = 50;
  field.acceptKey = kKeyEnter;
  field.cancelKey = kKeyEscape;
  field.startInInsertMode = false;
  field.cursorBehindText = true;
}

void InputField(kit::Console& con, const kit::VideoState& video, KeyReader& reader,
                InputFieldState& field, uint8_t column, uint8_t row, uint8_t width,
                uint8_t foreground, uint8_t background, kit::CountedString<255>& text,
                int16_t& accepted) {
  Edit e{};
  // A column outside 1 to 80 becomes 1, and likewise a row outside 1 to 25.
  e.column = column >= 1 && column <= 80 ? column : 1;
  e.row = row >= 1 && row <= 25 ? row : 1;
  // The field is cut to end at column 80: column 75 with width 10 gives 6.
  e.width = e.column + width - 1 > 80 ? static_cast<uint8_t>(81 - e.column) : width;
  if (e.width == 0) e.width = 1;  // a field always has a cell for its cursor
  e.attribute = kit::ComposeAttribute(foreground, background);
  // Only the first width characters are edited; Escape keeps the whole original text.
  e.buffer.Assign(text.View().substr(0, e.width));
  e.cursor = field.cursorBehindText ? CursorBehindText(e) : 1;
  e.insertMode = field.startInInsertMode;

  uint8_t savedColumn = 0, savedRow = 0, savedTop = 0, savedBottom = 0;
  // Saved before the shape changes, put back after the loop.
  kit::ReadCursorState(con, savedColumn, savedRow, savedTop, savedBottom);
  ShapeForMode(con, video, e);
  Redraw(con, video, e);

  KeyCode key = 0;
  for (;;) {
    key = ReadKeyCode(con, reader);
    // Checked before the switch, so these keys always end the edit.
    if (key == field.acceptKey || key == field.cancelKey) break;
    switch (key) {
      case kKeyRight:
      case kMouseRight:
        // Moves at most one cell past the text, and never past the last cell.
        if (e.cursor < e.width && e.cursor <= e.buffer.Length()) {
          ++e.cursor;
          PlaceFieldCursor(con, e);
        }
        break;
      case kKeyLeft:
      case kMouseLeft:
        if (e.cursor > 1) {
          --e.cursor;
          PlaceFieldCursor(con, e);
        }
        break;
      case kKeyHome:
        e.cursor = 1;
        PlaceFieldCursor(con, e);
        break;
      case kKeyEnd:
        if (e.cursor < e.width) {
          e.cursor = CursorBehindText(e);
          PlaceFieldCursor(con, e);
        }
        break;
      case kKeyInsert:
        e.insertMode = !e.insertMode;
        ShapeForMode(con, video, e);
        break;
      case kKeyDelete:
        // Only a character under the cursor can be deleted.
        if (e.cursor <= e.buffer.Length()) {
          e.buffer.Erase(e.cursor - 1, 1);
          Redraw(con, video, e);
        }
        break;
      case kKeyBackspace:
        // Erases the character before the cursor.
        if (e.cursor > 1) {
          --e.cursor;
          e.buffer.Erase(e.cursor - 1, 1);
          Redraw(con, video, e);
        }
        break;
      // Alt-D empties the whole line.
      case kKeyAltD:
        e.buffer.Clear();
        e.cursor = 1;
        Redraw(con, video, e);
        break;
      case kMouseUp:
      // Vertical pointer moves are ignored without a beep.
      case kMouseDown:
        break;
      default:
        // Printable ASCII only; every other key beeps.
        if (key >= 32 && key <= 126) {
          PutChar(e, key);
          Redraw(con, video, e);
        } else {
          Beep(con, field);
        }
        break;
    }
  }

  field.lastKey = key;
  // The loop ends only on the accept or cancel key.
  accepted = key != field.cancelKey ? 1 : 0;
  if (key == field.acceptKey) text = e.buffer;
  // After Escape this redraws the original text, hiding the edit.
  DrawField(con, video, e, text);
  kit::GoToCell(con, savedColumn, savedRow);
  kit::ShapeCursor(con, video, savedTop, savedBottom);
}

}  // namespace viewer
