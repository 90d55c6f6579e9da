// A named file of the scene's other formats: which format it is, and the file read whole into
// a Canvas. Shared by the one-file run and the batch.
#pragma once

#include <string>

#include "shot/canvas.h"
#include "shot/format.h"

namespace shot {

// The file's format as --format names it (formatGiven) or as the file shows it. Only a file that
// can be read twice is looked at (its record and its first bytes); a pipe or standard input is
// known by --format alone, or by the extension of a FIFO's name. A file that cannot be read is
// left to the ANSI path, which says why.
Format FormatOfFile(const std::string& file, bool formatGiven, Format given);

// Reads `file` of format `format` (not ANSI) whole into `canvas`. Returns "" or the one line
// (after the file's shown name) that says why there is no drawing.
std::string ReadCanvasFile(const std::string& file, Format format, Canvas& canvas);

}  // namespace shot
