#include "tools/artc/preview.h"

#include "pc/palette.h"
#include "tools/artc/glyphs.h"

namespace artc {
namespace {

void AppendRgb(uint32_t rgb, std::string& out) {
  out += std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' + std::to_string(rgb & 0xFF);
}

void AppendSgr(uint8_t attribute, std::string& out) {
  out += "\x1b[0;38;2;";
  AppendRgb(pc::kVgaPalette[attribute & 0x0F], out);
  out += ";48;2;";
  AppendRgb(pc::kVgaPalette[(attribute >> 4) & 7], out);
  if (attribute & 0x80) out += ";5";
  out += 'm';
}

}  // namespace

std::string PreviewText(const Picture& p, bool markUndrawn) {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    int current = -1;  // attribute in force on the terminal, with 0x100 for an undrawn marker
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = At(p, c, r);
      const int want = cell.drawn ? cell.attribute : (markUndrawn ? 0x108 : 0x107);
      if (want != current) {
        AppendSgr(static_cast<uint8_t>(want), out);
        current = want;
      }
      if (!cell.drawn) {
        out += markUndrawn ? "\u00B7" : " ";
      } else {
        // 00h shows blank on the PC, not as the sign the sources use for it.
        AppendUtf8(cell.ch == 0 ? U' ' : GlyphOf(cell.ch), out);
      }
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace artc
