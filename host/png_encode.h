// A PNG encoded by hand: the pixels filtered with "none", deflated by the picture deflater
// (host/picture_deflate.h) a band of lines at a time, and the chunks written as they are done.
// Memory stays a band's whatever the picture's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/picture_deflate.h"
#include "host/pixel_lines.h"

namespace host {

// Raw pixel bytes deflated at a time, at most: most pictures are one band (a piece of 200 text
// rows is 1 MB; a 10000-row picture at 4 bits about 58 MB, eight bands).
constexpr size_t kPngBandBytes = size_t{8} << 20;

// How the pictures are deflated was chosen by measurement: 40 generated pieces, one file each,
// 24 MB of 4-bit pixels, against the 697,130 bytes of the art world's own converter (zlib at its
// default level, through gd). Deflating alone, in one process: libdeflate's levels 6, 7, 9 and
// 12 made 752,819 / 727,209 / 667,836 / 612,868 bytes in 1.9 / 2.8 / 10.3 / 250 ms a piece;
// zlib's 6 and 9 made 700,896 and 626,676 in 8.5 and 48 ms. The picture deflater makes about
// 632,000 in about 1.8 ms: within 1% of zlib's best, faster than libdeflate's 6, because it
// tries the lines and text rows above at every byte. Filters other than "none" (Sub, Up, or the
// smallest sum of differences a line) made every deflater's output larger; Up only for lines
// equal to the one above made nothing smaller. The palette's order changes nothing without a filter
// (a relabelling of the nibbles), and every piece uses all 16 colours, so 2 bits a pixel never
// applies. Smaller costs far more time, so it is asked for (--smallest): the parse that weighs
// every way through the bytes makes about 581,000 (0.84 of the converter's bytes as PNG files)
// in about 90 ms a piece; zopfli (one iteration) came to 0.83 in 1.5 s a piece.

struct PngPicture {
  int width, height;
  int rowLines;             // pixel lines of a text row, 0 when rows are not all alike
  DeflateEffort effort;
  const uint32_t* palette;  // 0xRRGGBB
  int colours;              // 1-256: indexed, 4 bits a pixel up to 16; 0: RGB
  PixelLines lines;
  DeflateStop stop;  // asked while the picture is deflated
};

// Bytes of raw image data (filter byte and pixels of every line) the picture needs.
size_t RawPngBytes(const PngPicture& p);

// The raw image data, RawPngBytes(p) of it: each line filtered "none" and its pixels as the PNG
// holds them (two to a byte at 4 bits).
std::unique_ptr<uint8_t[]> RawPngLines(const PngPicture& p);

// Writes the PNG to `file`. False with a reason on failure ("interrupted" when p.stop gave up);
// what was written by then stays.
bool EncodePng(std::FILE* file, const PngPicture& p, std::string& error);

}  // namespace host
