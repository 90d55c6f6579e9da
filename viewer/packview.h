// packview: the program's flow from start-up to the exit sequence.
#pragma once

#include "pc/machine.h"
#include "viewer/packview_records.h"

namespace viewer {

// Start-up, in packview's order: the console, the key and mouse reader, video detection, the
// saved-screen store, the ANSI device, the input field's settings; Ctrl-Break made a plain key.
void StartUp(Packview& v, pc::Machine& m);

// The start after StartUp: the user's screen and cursor saved in slot 1, the state's start
// values, Num Lock off, the banner written at the cursor, the screen cleared in the console's
// colours, the cursor hidden and the title drawn.
void ShowTitle(Packview& v);

// The whole program on the machine: start-up, the title, the list and the browser until Escape,
// then the title rolls away and the user's screen slides back in. Ends through EndProgram(0).
[[noreturn]] void RunPackview(pc::Machine& m);

}  // namespace viewer
