// What the viewer tests share: a PC on the script host with its console and key reader started,
// with or without a mouse driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "host/script_host.h"
#include "kit/console.h"
#include "kit/video_detect.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "support/console_fixture.h"
#include "support/screen.h"
#include "viewer/input_field.h"
#include "viewer/key_reader.h"

namespace viewer_test {

struct CursorSeen {
  int column, row;
  uint8_t top, bottom;  // scan lines
  bool operator==(const CursorSeen&) const = default;
};

// The script host, also noting the keyboard flags at every idle poll and every blocking read,
// and the cursor as the scripted user saw it just before each untimed event came in.
class WatchedHost : public host::ScriptHost {
 public:
  std::vector<uint8_t> flagsAtIdlePoll;
  std::vector<uint8_t> flagsAtBlockingRead;
  std::vector<CursorSeen> cursorAtInput;

  void WaitForInput(pc::Machine& m, int ms) override {
    flagsAtIdlePoll.push_back(m.low[pc::kBdaKeyFlags]);
    ScriptHost::WaitForInput(m, ms);
  }
  void Service(pc::Machine& m, int waitMs) override {
    if (waitMs < 0) flagsAtBlockingRead.push_back(m.low[pc::kBdaKeyFlags]);
    if (waitMs == 0 && pc::KeyBufferEmpty(m) && !ScriptDone()) {
      int column = 0, row = 0;
      support::CursorAt(m, column, row);
      cursorAtInput.push_back(CursorSeen{column, row, m.low[pc::kBdaCursorShape + 1],
                                         m.low[pc::kBdaCursorShape]});
    }
    ScriptHost::Service(m, waitMs);
  }
};

enum class Mouse { Absent, Present };

struct Pc : support::ConsolePc<WatchedHost> {
  viewer::KeyReader reader{};
  kit::VideoState video{};
  viewer::InputFieldState field{};

  explicit Pc(Mouse mouse = Mouse::Present, pc::Adapter adapter = pc::Adapter::Vga) : ConsolePc(adapter) {
    // The console's start-up reads nothing of the mouse: installing it after is as before.
    if (mouse == Mouse::Present) pc::InstallMouseDriver(*m);
    con.breakCheck = false;
    viewer::InitKeyReader(con, reader);
    kit::DetectVideo(*m, video);
    viewer::InitInputField(field);
  }
  viewer::KeyCode Read() { return viewer::ReadKeyCode(con, reader); }
  uint8_t Flags() const { return m->low[pc::kBdaKeyFlags]; }
};

}  // namespace viewer_test
