// packshot's outputs besides text and the dump: a PNG picture of the rows it would print, and
// a file's SAUCE record in words. Part of the packshot program (they write files and streams).
#pragma once

#include <cstdint>
#include <string>

#include "shot/picture_rows.h"

namespace shot {

enum class Choice : uint8_t { kFromSauce, kOn, kOff };

struct PictureRequest {
  std::string out;   // the PNG's name; "-" standard output
  std::string file;  // the art, for its SAUCE record; "-" standard input
  Choice ice, nineDots;
  std::string font;  // --font: a carried font's name; "" leaves it to the file
  int scale;         // whole pixels a pixel, 1 (or 0) to kScaleLimit
  bool dosAspect;    // the 4:3 stretch of the DOS screen
};

// Writes the picture of `rows` (what scrolled off) followed by the final screen's rows: all 25
// when screenOnly, else up to its last row that shows anything, as the text output does. The
// error goes to standard error; the status is packshot's.
int WritePicture(const PictureRequest& request, PictureRows& rows, const uint8_t* screen, bool screenOnly);

// The one line that refuses a picture past kPictureRowLimit rows.
void ReportTooTall(const std::string& file);

// Prints the SAUCE record of `file` ("-" standard input), or "no SAUCE record". Status 0, or 1
// when the file cannot be read.
int PrintSauce(const std::string& file);

}  // namespace shot
