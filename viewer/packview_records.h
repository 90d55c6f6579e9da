// Everything packview keeps for its whole run: its console, video state, saved screens, key
// reader, input field settings, ANSI device, the file being shown and the program-wide state.
#pragma once

#include "ansi/ansi_device.h"
#include "kit/console.h"
#include "kit/saved_screens.h"
#include "kit/text_file.h"
#include "kit/video_detect.h"
#include "viewer/input_field.h"
#include "viewer/key_reader.h"
#include "viewer/viewer_state.h"

namespace viewer {

// Zeroed before start-up, like the program-wide variables it stands for.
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

}  // namespace viewer
