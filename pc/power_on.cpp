/*
 * Clears the machine, empties the key buffer at offset 1Eh, and sets mode 7 for MDA, 3 otherwise.
 */
#include "power_on.h"

#include "video_bios.h"

namespace pc {

void PowerOn(Machine& m, Adapter adapter, HostPort* host) {
  m = Machine{};
  m.adapter = adapter;
  m.host = host;
  Poke16(m, kBdaKeyHead, kBdaKeyBuffer - 0x400);
  Poke16(m, kBdaKeyTail, kBdaKeyBuffer - 0x400);
  SetVideoMode(m, adapter == Adapter::Mda ? 7 : 3);
}

}  // namespace pc
