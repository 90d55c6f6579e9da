// The PCs the unit tests run on, one per layer: a powered-on PC on a script host; the same with
// the console started (kit); and with the ANSI device started as packview's file display leaves
// it before a file's first character (ansi, viewer). Each header needs only what its layer links.
// The host is a parameter: the script host, or a test's own kind of it that watches more.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/script_host.h"
#include "pc/machine.h"
#include "pc/power_on.h"
#include "support/screen.h"

namespace support {

template <typename Host = host::ScriptHost>
struct Pc {
  Host host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();

  explicit Pc(pc::Adapter adapter = pc::Adapter::Vga) { pc::PowerOn(*m, adapter, &host); }

  std::string Row(int row) const { return ScreenRowTrimmed(*m, row); }
  uint8_t Attr(int column, int row) const { return AttributeAt(*m, column, row); }
  const uint8_t* Cell(int column, int row) const { return CellAt(*m, column, row); }
  std::pair<int, int> Cursor() const {
    int column = 0, row = 0;
    CursorAt(*m, column, row);
    return {column, row};
  }
};

}  // namespace support
