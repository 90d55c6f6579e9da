// The tests' own writer of the scene's formats: a small drawing (cells, and a palette, font or
// 24-bit colours where the format carries them) as a file's bytes, so each reader is tested on
// files whose every byte the test chose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace format_test {

struct Drawing {
  int columns = 80;
  int rows = 0;
  std::string cells;             // rows * columns * 2 bytes: character, attribute
  std::string dac;               // 48 bytes: 16 colours of three 6-bit values, or empty
  std::string font;              // glyphs * fontHeight bytes, or empty
  int fontHeight = 16;
  bool ice = false;
  std::vector<uint32_t> colours;  // TundraDraw: foreground, background per cell (0xRRGGBB)
};

// A drawing of `rows` rows `columns` wide whose cells step through characters and attributes.
Drawing Pattern(int columns, int rows);
// A font whose glyph g has every line equal to g (plus the line number), 256 or 512 glyphs.
std::string Font(int height, int glyphs);
// 16 colours of 6-bit values, none of them the VGA's.
std::string Dac();

std::string WriteBin(const Drawing& d);
// Compressed with all four kinds of run when `compress`.
std::string WriteXBin(const Drawing& d, bool compress);
// The 64-colour palette gets the drawing's 16 colours at the EGA's default picks.
std::string WriteArtworx(const Drawing& d);
// Runs of three or more equal cells are compressed.
std::string WriteIceDraw(const Drawing& d);
std::string WriteTundra(const Drawing& d);
// 80-column drawings: @X at each attribute change, CR LF after each row's last non-blank cell.
std::string WritePcBoard(const Drawing& d);
// 80-column drawings: Ctrl-V Ctrl-A at each change (bit 7 by Ctrl-V Ctrl-B), Ctrl-Y for runs.
std::string WriteAvatar(const Drawing& d);

// A SAUCE record (with the Ctrl-Z before it and `comments` comment lines) to put after a file.
std::string SauceTail(uint8_t dataType, uint8_t fileType, uint16_t width, uint16_t height, uint8_t flags,
                      int comments = 0);

}  // namespace format_test
