// A line of text typed and edited in place, in a field of fixed width on the screen: packview's
// file spec prompt. Keys come from the key reader, so the mouse moves the field's cursor too.
#pragma once

#include <cstdint>

#include "kit/console.h"
#include "kit/counted_string.h"
#include "kit/video_detect.h"
#include "viewer/key_reader.h"

namespace viewer {

struct InputFieldState {
  // Fixed at start-up by InitInputField.
  uint16_t beepHz, beepMs;     // the beep for a key the field cannot use
  KeyCode acceptKey;           // ends an edit and takes the text
  KeyCode cancelKey;           // ends an edit and keeps the text as it was
  bool startInInsertMode;
  bool cursorBehindText;       // else on the first character
  // The key that ended the most recent edit.
  KeyCode lastKey;
};

void InitInputField(InputFieldState& field);

// Lets the user edit text in the width cells from 1-based column, row, drawn in foreground on
// background. Returns after Enter (accepted = 1, text = the edited line) or Escape (accepted = 0,
// text unchanged). The field shows the text filled up with small squares, before and after; the
// screen cursor's place and shape are put back.
void InputField(kit::Console& con, const kit::VideoState& video, KeyReader& reader,
                InputFieldState& field, uint8_t column, uint8_t row, uint8_t width,
                uint8_t foreground, uint8_t background, kit::CountedString<255>& text,
                int16_t& accepted);

}  // namespace viewer
