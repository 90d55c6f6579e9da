// A PNG made whole in memory and then written: the pixels filtered with "none", deflated in one
// go by libdeflate, and the chunks written by hand. It packs pictures of text tighter and several
// times faster than libpng's zlib stream; only a picture too large to hold is streamed instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/pixel_lines.h"

namespace host {

// Raw pixel bytes up to this are deflated whole (a 10000-row text picture at 4 bits is ~58 MB).
constexpr size_t kWholePngLimit = size_t{96} << 20;

// The deflate level, chosen by measurement on 10 generated pieces (6.7 MB of pixels, one
// process): zlib's level 6, which libpng used, made 196,039 bytes in 44.6 ms; libdeflate's 6,
// 7, 8, 9 and 12 made 210,023 / 203,358 / 198,840 / 186,790 / 169,589 bytes in 23.2 / 32.9 /
// 74.6 / 112.9 / 2,577 ms. 7 is the smallest still faster than zlib's 6. Filters other than
// "none" (Sub, Up, or for each line the one of the three with the smallest sum of absolute
// differences) made every level larger. On 40 generated pieces (one file each, 24 MB of pixels)
// level 7 makes 731,889 bytes in 136 ms of deflating; 9 makes 672,516 in 493 ms, 12 612,868 in
// 10 s. zlib at level 9 tuned (deflateTune: good 4, lazy 258, nice 258, chain 48) makes 709,310
// in 143 ms and with a 1024-long chain 633,550 in 444 ms: every step smaller costs time. The
// palette's order changes nothing without a filter (a relabelling of the nibbles), and every
// piece uses all 16 colours, so 2 bits a pixel never applies.
constexpr int kWholePngLevel = 7;

struct PngPicture {
  int width, height;
  const uint32_t* palette;  // 0xRRGGBB
  int colours;              // 1-256: indexed, 4 bits a pixel up to 16; 0: RGB
  PixelLineSource source;
  void* context;
};

// Bytes of raw image data (filter byte and pixels of every line) the picture needs.
size_t RawPngBytes(const PngPicture& p);

// Writes the whole PNG to `file`. False with a reason on failure.
bool WriteWholePng(std::FILE* file, const PngPicture& p, int level, std::string& error);

}  // namespace host
