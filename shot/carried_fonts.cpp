#include "shot/carried_fonts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "shot/vga_font.h"

extern const uint8_t kCp850Font8x8[256][8], kCp850Font8x14[256][14], kCp850Font8x16[256][16];
extern const uint8_t kCp857Font8x8[256][8], kCp857Font8x14[256][14], kCp857Font8x16[256][16];
extern const uint8_t kCp865Font8x8[256][8], kCp865Font8x14[256][14], kCp865Font8x16[256][16];
extern const uint8_t kCp866Font8x8[256][8], kCp866Font8x14[256][14], kCp866Font8x16[256][16];

namespace shot {
namespace {

struct Mode {
  const char* name;
  int height;
  bool ega;
};
constexpr Mode kModes[] = {{"VGA", 16, false}, {"VGA50", 8, false}, {"EGA", 14, true}, {"EGA43", 8, true}};

struct CodePage {
  const char* number;
  const uint8_t* glyphs8;
  const uint8_t* glyphs14;
  const uint8_t* glyphs16;
};
// Code page 437 in 8x8 and 8x14 is not among Debian's fonts: it is made from 865's below.
constexpr CodePage kCodePages[] = {
    {"437", nullptr, nullptr, &kVgaFont8x16[0][0]},
    {"850", &kCp850Font8x8[0][0], &kCp850Font8x14[0][0], &kCp850Font8x16[0][0]},
    {"857", &kCp857Font8x8[0][0], &kCp857Font8x14[0][0], &kCp857Font8x16[0][0]},
    {"865", &kCp865Font8x8[0][0], &kCp865Font8x14[0][0], &kCp865Font8x16[0][0]},
    {"866", &kCp866Font8x8[0][0], &kCp866Font8x14[0][0], &kCp866Font8x16[0][0]},
};

std::string Folded(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string out;
  for (char c : s) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void Copy(const uint8_t* glyphs, int height, CanvasFont& font) {
  font.height = height;
  font.glyphs = 256;
  font.lines.assign(glyphs, glyphs + 256 * height);
}

// Code page 865 differs from 437 in three characters only: 9Bh and 9Dh are the cent and yen
// signs in 437 (o and O with a stroke in 865), and AFh is the right guillemet (a currency sign).
// All three stand in the 850 font of the same set, at BDh, BEh and AFh.
void MakeCodePage437(const uint8_t* cp865, const uint8_t* cp850, int height, CanvasFont& font) {
  Copy(cp865, height, font);
  const struct {
    int at, from;
  } moves[] = {{0x9B, 0xBD}, {0x9D, 0xBE}, {0xAF, 0xAF}};
  for (const auto& m : moves)
    std::copy(cp850 + m.from * height, cp850 + (m.from + 1) * height, font.lines.begin() + m.at * height);
}

}  // namespace

bool CarriedFontNamed(std::string_view name, CanvasFont& font, bool& ega) {
  const std::string wanted = Folded(name);
  for (const Mode& mode : kModes) {
    for (const CodePage& page : kCodePages) {
      const std::string plain = std::string("IBM ") + mode.name;
      if (wanted != plain + " " + page.number && !(wanted == plain && page.number == std::string_view("437"))) continue;
      ega = mode.ega;
      const uint8_t* glyphs = mode.height == 16 ? page.glyphs16 : mode.height == 14 ? page.glyphs14 : page.glyphs8;
      if (glyphs) {
        Copy(glyphs, mode.height, font);
      } else {
        const uint8_t* cp865 = mode.height == 14 ? &kCp865Font8x14[0][0] : &kCp865Font8x8[0][0];
        const uint8_t* cp850 = mode.height == 14 ? &kCp850Font8x14[0][0] : &kCp850Font8x8[0][0];
        MakeCodePage437(cp865, cp850, mode.height, font);
      }
      return true;
    }
  }
  return false;
}

std::vector<std::string> CarriedFontNames() {
  std::vector<std::string> names;
  for (const Mode& mode : kModes) names.push_back(std::string("IBM ") + mode.name);
  for (const CodePage& page : kCodePages)
    for (const Mode& mode : kModes) names.push_back(std::string("IBM ") + mode.name + " " + page.number);
  return names;
}

}  // namespace shot
