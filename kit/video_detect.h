// Where the text screen buffer lies and whether touching it needs the retrace wait, found once
// at start-up from the video BIOS.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace kit {

struct VideoState {
  uint16_t screenSegment;  // ScreenSegment: B000h in mode 7, B800h otherwise
  bool snowWait;           // SnowWait: every access to the buffer waits for the retrace
  // Set by packapp's start-up: there ShapeCursor(0, 0) switches the cursor off, where packview
  // hands 0, 0 to the display as it stands. DetectVideo leaves it alone.
  bool zeroShapeHidesCursor;
};

// Sets screenSegment and snowWait; nothing changes them afterwards.
void DetectVideo(pc::Machine& m, VideoState& video);

// The enhanced-adapter probe: which of its three video BIOS queries answered first (1 to 3),
// or 0 when none did, which means a colour adapter without EGA, MCGA or VGA support.
uint8_t EnhancedAdapterProbe(pc::Machine& m);

}  // namespace kit
