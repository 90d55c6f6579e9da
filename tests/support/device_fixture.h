// A PC with the console and the ANSI device started, the screen as packview's file display leaves
// it before a file's first character: blank in 0Fh, cursor 1,1.
#pragma once

#include <memory>
#include <string_view>

#include "ansi/ansi_device.h"
#include "kit/console.h"
#include "support/console_fixture.h"

namespace support {

struct DevicePc : ConsolePc<> {
  std::unique_ptr<ansi::AnsiDevice> device = std::make_unique<ansi::AnsiDevice>();

  explicit DevicePc(pc::Adapter adapter = pc::Adapter::Vga) : ConsolePc(adapter) {
    con.breakCheck = false;
    ansi::StartAnsiDevice(con, *device);
    ClearForFile();
  }
  // What the file display does before each file: white on black, the screen cleared.
  void ClearForFile() {
    kit::SetForeground(con, 15);
    kit::SetBackground(con, 0);
    kit::ClearScreen(con);
  }
  void Write(std::string_view bytes) { ansi::AnsiWrite(con, *device, bytes); }

  // The console's cursor (the device keeps it there, not always in the BIOS).
  int Column() { return kit::CursorColumn(con); }
  using Pc::Row;
  int Row() { return kit::CursorRow(con); }
};

}  // namespace support
