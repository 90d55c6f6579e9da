// Each format's reader and what they share. Inside the shot library only: callers use
// ReadCanvas (shot/format.h), which finds the SAUCE record and cuts it off first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shot/canvas.h"
#include "shot/picture_rows.h"
#include "shot/sauce.h"

namespace shot {

// What a reader gets: the file's data before its SAUCE record (and the Ctrl-Z before that),
// and the record.
struct FormatInput {
  std::string_view data;
  const Sauce* sauce;
};

bool ReadBin(const FormatInput& in, Canvas& c, std::string& error);
bool ReadXBin(const FormatInput& in, Canvas& c, std::string& error);
bool ReadArtworx(const FormatInput& in, Canvas& c, std::string& error);
bool ReadIceDraw(const FormatInput& in, Canvas& c, std::string& error);
bool ReadTundra(const FormatInput& in, Canvas& c, std::string& error);
bool ReadPcBoard(const FormatInput& in, Canvas& c, std::string& error);
bool ReadAvatar(const FormatInput& in, Canvas& c, std::string& error);

// The bytes before the record, its comment block and the Ctrl-Z that ends the text.
std::string_view DataBeforeSauce(std::string_view bytes, const Sauce& sauce);

// A byte of the SAUCE record; 0 when the record is too short to hold it.
unsigned SauceByte(const Sauce& sauce, size_t offset);

// Checks a drawing's size against the limits, with one line that names the format when it
// fails; then sizes the cells (blank: space on light grey, attribute 07h).
bool CheckSize(const char* format, long columns, long rows, std::string& error);
void SizeCanvas(Canvas& c, int columns, int rows);

// A colour the VGA's DAC makes of three 6-bit values (bits above the sixth are ignored, as the
// DAC ignores them), as 0xRRGGBB.
uint32_t DacColour(uint8_t r, uint8_t g, uint8_t b);
// 16 colours of three 6-bit values each (48 bytes).
void ReadPalette(std::string_view bytes, uint32_t palette[16]);
// A font of `glyphs` glyphs `height` lines high (glyphs * height bytes).
void ReadFont(std::string_view bytes, int height, int glyphs, Canvas& c);

// A cell grid written at a cursor, for the formats that are text streams: rows are added as the
// cursor goes down, up to the row limit, and the cursor wraps at the right edge.
struct CursorGrid {
  Canvas* canvas;
  int column, row;
  uint8_t attribute;
  bool rgb;  // the cells keep 24-bit colours too (Canvas::trueColours)
  uint32_t foreground, background;
};
// Writes a character at the cursor and moves it on; false with `error` past the row limit.
bool PutCell(CursorGrid& g, uint8_t ch, const char* format, std::string& error);
// Makes the row under the cursor exist (blank); false with `error` past the row limit.
bool ReachRow(CursorGrid& g, int row, const char* format, std::string& error);
// Clears the drawing and puts the cursor home, as a clear screen does to a fresh screen.
void ClearGrid(CursorGrid& g);

}  // namespace shot
