// A fresh PC on the script host with the console and the ANSI device started, the screen as
// packview's file display leaves it before a file's first character: blank in 0Fh, cursor 1,1.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ansi/ansi_device.h"
#include "host/script_host.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "viewer/file_display.h"

struct DevicePc {
  host::ScriptHost host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();
  kit::Console con{};
  std::unique_ptr<ansi::AnsiDevice> device = std::make_unique<ansi::AnsiDevice>();

  explicit DevicePc(pc::Adapter adapter = pc::Adapter::Vga) {
    pc::PowerOn(*m, adapter, &host);
    kit::InitConsole(con, *m);
    con.breakCheck = false;
    ansi::StartAnsiDevice(con, *device);
    viewer::ClearForFile(con);
  }
  void Write(std::string_view bytes) { ansi::AnsiWrite(con, *device, bytes); }

  const uint8_t* Cell(int column, int row) const {
    return pc::SegmentBytes(*m, pc::VisibleSegment(*m)) + ((row - 1) * 80 + column - 1) * 2;
  }
  int Column() { return kit::CursorColumn(con); }
  int Row() { return kit::CursorRow(con); }
};
