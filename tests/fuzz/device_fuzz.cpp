// Any bytes through the ANSI device. The first byte picks the adapter, the window and how the
// rest is cut into write calls; the target stops the run at the first cell stored outside the
// window, a cursor outside it, or interrupts left off.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "ansi/ansi_device.h"
#include "ansi/cell_output.h"
#include "host/headless_host.h"
#include "kit/console.h"
#include "pc/machine.h"
#include "pc/power_on.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t setup = data[0];
  ++data;
  --size;
  static constexpr pc::Adapter kAdapters[] = {pc::Adapter::Vga, pc::Adapter::Ega, pc::Adapter::Cga, pc::Adapter::Mda};

  host::HeadlessHost h;
  auto m = std::make_unique<pc::Machine>();
  pc::PowerOn(*m, kAdapters[setup & 3], &h);
  kit::Console con{};
  kit::InitConsole(con, *m);
  con.breakCheck = false;
  if (setup & 4) {  // a narrow window
    kit::SetWindow(con, 8, 3, 31, 10);
    ansi::SetCursor(con, 7, 2);
  }
  auto device = std::make_unique<ansi::AnsiDevice>();
  ansi::StartAnsiDevice(con, *device);
  const auto videoBefore = std::make_unique<std::array<uint8_t, 0x10000>>(m->video);

  const size_t chunk = (setup >> 3) == 0 ? size + 1 : (setup >> 3);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at < size; at += chunk) {
    ansi::AnsiWrite(con, *device, bytes.substr(at, chunk));
    uint16_t x = 0, y = 0;
    ansi::GetCursor(con, x, y);
    Check(x >= con.windowLeft && x <= con.windowRight && y >= con.windowTop && y <= con.windowBottom);
    Check(!m->interruptsOff);
  }
  // Nothing outside the window's cells changed: compared a row piece at a time.
  const size_t start = pc::VideoMode(*m) == 7 ? 0 : 0x8000;
  const uint8_t* now = m->video.data();
  const uint8_t* was = videoBefore->data();
  auto same = [&](size_t from, size_t to) { Check(from >= to || std::memcmp(now + from, was + from, to - from) == 0); };
  same(0, start);
  size_t at = start;
  for (size_t row = con.windowTop; row <= con.windowBottom; ++row) {
    const size_t first = start + (row * 80 + con.windowLeft) * 2;
    same(at, first);
    at = start + (row * 80 + con.windowRight + 1) * 2;
  }
  same(at, m->video.size());
  return 0;
}
