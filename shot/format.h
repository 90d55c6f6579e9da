// The scene's file formats besides ANSI: which one a file is, and reading one into a Canvas.
// Pure: the file's bytes in, a drawing or one line of complaint out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shot/canvas.h"
#include "shot/sauce.h"

namespace shot {

enum class Format : uint8_t { kAnsi, kBin, kXBin, kArtworx, kIceDraw, kTundra, kPcBoard, kAvatar };
constexpr int kFormatCount = 8;

// A file of another format is read whole, and a larger one is refused unread: the biggest
// drawing a canvas holds (1024 columns, 10,000 rows, 2 bytes a cell) with its font, palette
// and SAUCE record fits with room to spare.
constexpr size_t kFormatFileLimit = 32u << 20;

// How many of a file's first bytes detection looks at.
constexpr size_t kSignatureBytes = 16;

// The name --format takes ("ansi", "bin", "xb", "adf", "idf", "tnd", "pcb", "avt").
const char* FormatName(Format f);
// The format's name for people ("XBin", "iCE Draw"...).
const char* FormatTitle(Format f);
// --format's names, case-insensitive; false for any other.
bool FormatByName(std::string_view name, Format& f);

// Which format a file is: its SAUCE record's data and file type first, then the format's own
// signature at its start, then the extension of its name; ANSI when nothing says otherwise.
// `start` is the file's first bytes (empty when they cannot be looked at without being used up).
Format DetectFormat(std::string_view start, const Sauce& sauce, std::string_view fileName);

// Reads a whole file of format `f` (not kAnsi), SAUCE record included, into `canvas`. False
// with one line saying why when the file is damaged or past the limits; nothing is allocated
// for a size before it is checked.
bool ReadCanvas(Format f, std::string_view bytes, Canvas& canvas, std::string& error);

}  // namespace shot
