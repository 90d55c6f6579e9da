// packview: the program's records and its flow from start-up to the exit sequence.
#pragma once

#include "ansi/ansi_device.h"
#include "kit/console.h"
#include "kit/text_file.h"
#include "kit/saved_screens.h"
#include "kit/video_detect.h"
#include "pc/machine.h"
#include "viewer/input_field.h"
#include "viewer/key_reader.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Everything packview keeps for its whole run, zeroed before start-up like the program-wide
// variables it stands for.
struct Packview {
  kit::Console con;
  kit::VideoState video;
  kit::ScreenSlots slots;
  KeyReader keys;
  InputFieldState field;
  ansi::AnsiDevice device;
  kit::TextFile file;  // the file being shown
  ViewerState state;
};

// Start-up, in packview's order: the console, the key and mouse reader, video detection, the
// saved-screen store, the ANSI device, the input field's settings; Ctrl-Break made a plain key.
void StartUp(Packview& v, pc::Machine& m);

// Asks for the file spec in its field and lists it, again until a listing holds two entries;
// then top = selected = 1 and true. False when Escape at the prompt led to a listing of fewer
// than two entries: the user has no other way out of the prompt, and packview ends.
bool BuildFileList(Packview& v);

// The whole program on the machine: start-up, the title, the list and the browser until Escape,
// then the title rolls away and the user's screen slides back in. Ends through EndProgram(0).
[[noreturn]] void RunPackview(pc::Machine& m);

}  // namespace viewer
