#include "shot/cell_picture.h"

#include "pc/machine.h"
#include "shot/vga_font.h"

namespace shot {

int PictureWidth(const PictureLook& look) { return pc::kScreenColumns * (look.nineDots ? 9 : 8); }

void DrawCellLine(const uint8_t* row, int line, const PictureLook& look, uint8_t* pixels) {
  for (int x = 0; x < pc::kScreenColumns; ++x) {
    const uint8_t ch = row[2 * x], attribute = row[2 * x + 1];
    const uint8_t fg = attribute & 0x0F;
    const uint8_t bg = look.ice ? attribute >> 4 : (attribute >> 4) & 0x07;
    const uint8_t bits = kVgaFont8x16[ch][line];
    for (int b = 0; b < 8; ++b) *pixels++ = (bits & (0x80 >> b)) ? fg : bg;
    // The ninth column: background, but the line-drawing characters carry their last column on,
    // so boxes and bars join up.
    if (look.nineDots) *pixels++ = (ch >= 0xC0 && ch <= 0xDF && (bits & 0x01)) ? fg : bg;
  }
}

}  // namespace shot
