/*
 * Reads and sets the hardware cursor through INT 10h, always on the page the BIOS reports as
 * active. Callers use 1-based positions, which are converted to and from the BIOS's 0-based DL and
 * DH. Shapes are pairs of scan lines. The presets pick their lines by whether the screen segment
 * is the monochrome one, and ShapeCursor turns a 0, 0 shape back into a switched-off cursor where
 * the video state asks for it.
 */
#include "kit/hardware_cursor.h"

#include "pc/regs.h"
#include "pc/video_bios.h"

namespace kit {
namespace {

// INT 10h function 0Fh returns the active display page in BH. Each cursor call asks for it again
// rather than keeping it.
uint8_t ActivePage(pc::Machine& m) {
  pc::Regs r{};
  r.ah = 0x0F;
  pc::Int10(m, r);
  return r.bh;
}

bool Monochrome(const VideoState& video) { return video.screenSegment == pc::kMonoSegment; }

}  // namespace

void ReadCursorState(Console& con, uint8_t& column, uint8_t& row, uint8_t& top, uint8_t& bottom) {
  pc::Machine& m = *con.pc;
  pc::Regs r{};
  r.ah = 0x03;
  r.bh = ActivePage(m);
  pc::Int10(m, r);
  // BIOS column 0 becomes column 1. The shape keeps only the low four bits of CH and CL, so the
  // switch-off bit 20h is dropped.
  column = static_cast<uint8_t>(r.dl + 1);
  row = static_cast<uint8_t>(r.dh + 1);
  top = r.ch & 0x0F;
  bottom = r.cl & 0x0F;
}

void PlaceCursor(Console& con, uint8_t column, uint8_t row) {
  pc::Machine& m = *con.pc;
  pc::Regs r{};
  r.ah = 0x02;
  r.bh = ActivePage(m);
  r.dh = static_cast<uint8_t>(row - 1);
  r.dl = static_cast<uint8_t>(column - 1);
  pc::Int10(m, r);
}

void ShapeCursor(Console& con, const VideoState& video, uint8_t top, uint8_t bottom) {
  pc::Regs r{};
  r.ah = 0x01;
  r.ch = top;
  r.cl = bottom;
  // A saved hidden cursor comes back as 0, 0 (its CH = 20h is lost to the four-bit mask);
  // packapp switches it off again, packview shows scan line 0.
  if (video.zeroShapeHidesCursor && top == 0 && bottom == 0) r.ch = 0x20;
  pc::Int10(*con.pc, r);
}

void CursorHalfBlock(Console& con, const VideoState& video) {
  if (Monochrome(video)) {
    ShapeCursor(con, video, 8, 13);
  } else {
    ShapeCursor(con, video, 4, 7);
  }
}

void CursorUnderline(Console& con, const VideoState& video) {
  if (Monochrome(video)) {
    ShapeCursor(con, video, 12, 13);
  } else {
    ShapeCursor(con, video, 6, 7);
  }
}

void CursorHidden(Console& con, const VideoState& video) { ShapeCursor(con, video, 14, 0); }

}  // namespace kit
