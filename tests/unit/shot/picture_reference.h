// What a picture of screen rows must look like, drawn here from the font file itself and the
// cells, independently of packshot's own drawing: the reference the PNG tests compare against.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shot_test {

struct Image {
  int width, height;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// Decodes a PNG file with libpng to 8-bit RGB. False when it is not a readable PNG.
bool ReadPng(const std::string& path, Image& image);

// The 256 glyphs of the 8x16 console font file, read straight from its bytes.
struct FontFile {
  std::array<std::array<uint8_t, 16>, 256> glyphs;
};
bool LoadFontFile(const std::string& path, FontFile& font);

// A row of 80 cells as the test knows them; a cell that is not known is not compared.
struct Cell {
  uint8_t ch, attribute;
  bool known;
};
using Row = std::array<Cell, 80>;

// The 80x25 cells of a 4003-byte dump, rows 0..count-1.
std::vector<Row> RowsOfDump(const std::string& dump, int count);
// Rows of the dump up to its last that shows anything: a glyph, or a background (bits 6-4).
int ShownRows(const std::string& dump);
// packshot's coloured text (24-bit SGRs, UTF-8 glyphs), one row per line. Cells past a line's
// end are blank black cells, known only when `trailingKnown`.
std::vector<Row> RowsOfText(const std::string& text, bool trailingKnown);

// Compares `picture` with the rows drawn in the VGA colours; returns "" or the first difference.
std::string CompareWithRows(const Image& picture, const std::vector<Row>& rows, const FontFile& font, bool ice,
                            bool nineDots);

}  // namespace shot_test
