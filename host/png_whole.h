// A PNG made whole in memory and then written: the pixels filtered with "none", deflated in one
// go by libdeflate, and the chunks written by hand. It packs pictures of text tighter and several
// times faster than libpng's zlib stream; only a picture too large to hold is streamed instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/png_file.h"

namespace host {

// Raw pixel bytes up to this are deflated whole (a 10000-row text picture at 4 bits is ~58 MB).
constexpr size_t kWholePngLimit = size_t{96} << 20;

// The deflate level, chosen by measurement on 40 generated pieces (bench/time_picture.sh):
// levels 1, 4, 6, 7, 8 and 9 gave 1.58, 1.25, 1.07, 1.04, 1.01 and 0.95 times the bytes of zlib's
// default through libpng, in 0.47, 0.55, 0.67, 0.62, 1.31 and 1.36 times its processor time.
// 7 is the smallest that stays well below zlib's time.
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
