#include "video_bios.h"

#include <cstring>

namespace pc {

void SetVideoMode(Machine& m, uint8_t mode) {
  mode &= 0x7F;
  if (mode > 3 && mode != 7) mode = 3;  // only text modes exist on this machine
  if (m.adapter == Adapter::Mda) mode = 7;
  if (m.adapter != Adapter::Mda && mode == 7) mode = 3;
  m.low[kBdaVideoMode] = mode;
  Poke16(m, kBdaColumns, mode <= 1 ? 40 : 80);
  m.low[kBdaRowsMinus1] = kScreenRows - 1;
  m.low[kBdaActivePage] = 0;
  for (int i = 0; i < 16; ++i) m.low[kBdaCursorPos + i] = 0;
  // Default cursor: the last two scan lines of the character cell.
  const bool mono = mode == 7;
  m.low[kBdaCursorShape + 1] = mono ? 0x0B : 0x06;
  m.low[kBdaCursorShape] = mono ? 0x0C : 0x07;
  uint8_t* cells = SegmentBytes(m, VisibleSegment(m));
  for (int i = 0; i < 0x4000; i += 2) {
    cells[i] = 0x20;
    cells[i + 1] = 0x07;
  }
}

void VideoBiosOther(Machine& m, Regs& r) {
  const bool ega = m.adapter == Adapter::Vga || m.adapter == Adapter::Ega;
  switch (r.ah) {
    case 0x00:  // set video mode
      SetVideoMode(m, r.al);
      return;
    case 0x01:  // set cursor shape: CH start line, CL end line
      m.low[kBdaCursorShape + 1] = r.ch;
      m.low[kBdaCursorShape] = r.cl;
      return;
    case 0x0F:  // get video mode
      r.al = m.low[kBdaVideoMode];
      r.ah = m.low[kBdaColumns];
      r.bh = m.low[kBdaActivePage];
      return;
    case 0x12:
      if (r.bl == 0x10 && ega) {  // EGA information
        r.bh = VideoMode(m) == 7 ? 1 : 0;
        r.bl = 3;                  // 256 KiB
        r.ch = 0;                  // feature bits
        r.cl = 9;                  // switch settings
      } else if (r.bl == 0x32 && m.adapter == Adapter::Vga) {  // enable video addressing
        r.al = 0x12;
      }
      return;
    case 0x1C:  // video state buffer size (VGA only)
      if (m.adapter == Adapter::Vga && r.al == 0) {
        r.al = 0x1C;
        r.bx(0x000E);
      }
      return;
    default:
      return;  // not present on this machine: registers come back unchanged
  }
}

}  // namespace pc
