// Console fonts in the PC Screen Font formats (version 1 and 2), gzip-compressed or plain, as
// Linux consoles keep them. Used at build time to carry the VGA font into the programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace psf {

struct Font {
  int width, height;      // pixels
  int count;              // glyphs
  int bytesPerRow;        // (width + 7) / 8
  std::vector<uint8_t> bitmaps;  // count glyphs of height rows, most significant bit leftmost
  // For each glyph, the characters it stands for (single code points; sequences are skipped).
  std::vector<std::vector<char32_t>> unicode;

  const uint8_t* Glyph(int index) const { return bitmaps.data() + static_cast<size_t>(index) * height * bytesPerRow; }
};

// Reads a font from its (uncompressed) bytes. False with a reason when the bytes are not a
// whole PSF font.
bool ParseFont(std::string_view bytes, Font& font, std::string& error);

// Reads a file, gunzipping it when it is compressed.
bool LoadFontFile(const std::string& path, Font& font, std::string& error);

}  // namespace psf
