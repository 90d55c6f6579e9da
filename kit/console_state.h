// The console's state record, apart from its operations so that the screen writer under the
// console's text stream can read it without depending on the console itself.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace kit {

// Whether a failure ends the program with a run-time error (Auto) or is held for IoResult (Off).
enum class IoCheck : uint8_t { Auto, Off };

struct Console {
  pc::Machine* pc;
  uint8_t attribute;       // the current TextAttribute
  uint8_t startAttribute;  // attribute under the cursor at start-up, blink cleared
  // 0-based, inclusive; set through SetWindow, which keeps it on the screen and the right way round.
  uint8_t windowLeft, windowTop, windowRight, windowBottom;
  bool breakCheck;         // Ctrl-Break ends the program at the next write or key read
  bool snow;               // direct output waits for the retrace (ConsoleSnow)
  uint16_t heldError;      // the I/O error IoResult will report; silences text streams
  uint8_t pendingScan;     // second byte of an extended key, for the next ReadKeyByte
  IoCheck outputCheck;     // ConsoleOutput under the automatic check (Auto, the default) or not
  // Told just before the window scrolls up one row, while its top row still shows, by the
  // console and by the ANSI device alike; a transcript of what scrolls away listens. Null: none.
  void (*scrollListener)(void* context, const Console& con);
  void* scrollContext;
};

}  // namespace kit
