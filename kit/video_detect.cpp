#include "kit/video_detect.h"

#include "pc/regs.h"
#include "pc/video_bios.h"

namespace kit {

uint8_t EnhancedAdapterProbe(pc::Machine& m) {
  pc::Regs r{};
  r.ah = 0x1C;  // video state buffer size, all state kinds: only a VGA knows it
  r.al = 0x00;
  r.cx(0x0007);
  pc::Int10(m, r);
  if (r.al == 0x1C) return 1;

  r = pc::Regs{};
  r.ah = 0x12;  // enable video addressing: a VGA or MCGA answers with AL = 12h
  r.bl = 0x32;
  r.al = 0x00;
  pc::Int10(m, r);
  if (r.al == 0x12) return 2;

  r = pc::Regs{};
  r.ah = 0x12;  // EGA information: an EGA fills in CX, anything older leaves it as it was
  r.bl = 0x10;
  r.cx(0xFFFF);
  pc::Int10(m, r);
  if (r.cx() != 0xFFFF) return 3;
  return 0;
}

void DetectVideo(pc::Machine& m, VideoState& video) {
  pc::Regs r{};
  r.ah = 0x0F;  // current video mode in AL
  pc::Int10(m, r);
  if (r.al == 7) {
    // Monochrome adapters never snow, so no probe is needed.
    video.screenSegment = pc::kMonoSegment;
    video.snowWait = false;
    return;
  }
  video.screenSegment = pc::kColourSegment;
  video.snowWait = EnhancedAdapterProbe(m) == 0;
}

}  // namespace kit
