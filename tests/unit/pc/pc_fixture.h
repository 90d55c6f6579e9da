// A powered-on PC on the script host, as the pc tests use it.
#pragma once

#include <memory>

#include "host/script_host.h"
#include "pc/machine.h"

namespace pc_test {

struct Pc {
  host::ScriptHost host;
  std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();

  explicit Pc(pc::Adapter adapter = pc::Adapter::Vga) { pc::PowerOn(*m, adapter, &host); }
};

}  // namespace pc_test
