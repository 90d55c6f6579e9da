// packshot's outputs besides text and the dump: a PNG picture of the rows it would print, and
// a file's SAUCE record in words. Part of the packshot program (they write files and streams).
#pragma once

#include <cstdint>
#include <string>

#include "shot/picture_rows.h"
#include "shot/shown_file.h"

namespace shot {

enum class Choice : uint8_t { kFromSauce, kOn, kOff };

struct PictureRequest {
  std::string out;   // the PNG's name; "-" standard output
  std::string file;  // the art, for its SAUCE record; "-" standard input
  Choice ice, nineDots;
  std::string font;  // --font: a carried font's name; "" leaves it to the file
  int scale;         // whole pixels a pixel, 1 (or 0) to kScaleLimit
  bool dosAspect;    // the 4:3 stretch of the DOS screen
  bool smallest;     // the smallest picture, for the time it takes
};

// What became of a picture: `failure` is "" when it was written, else the one line (without the
// program's name) that says why there is none; `notice` a line about a part drawn otherwise than
// the file asked (a damaged font), or "".
struct PictureOutcome {
  std::string failure, notice;
};

// Writes the picture of `rows` (what scrolled off) followed by the final screen's rows: all 25
// when screenOnly, else up to its last row that shows anything, as the text output does.
PictureOutcome WritePicture(const PictureRequest& request, PictureRows& rows, const uint8_t* screen, bool screenOnly);

// What packshot --png does with one file: request.file shown on a PC of its own by the rules
// (see ShowFile), its rows drawn into the picture request.out. Every failure comes back
// in the outcome; only host::Stopped leaves it. Both the single picture and the batch draw
// through here.
PictureOutcome DrawFilePicture(const PictureRequest& request, const ShowRules& rules, bool screenOnly);

// Why a picture past kPictureRowLimit rows is refused.
std::string TooTallText(const std::string& file);

// Prints the SAUCE record of `file` ("-" standard input), or "no SAUCE record". Status 0, or 1
// when the file cannot be read; throws host::OutputFailed when standard output cannot take it.
int PrintSauce(const std::string& file);

}  // namespace shot
