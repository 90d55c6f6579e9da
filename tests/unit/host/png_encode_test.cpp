// The PNG encoder on its own: every chunk's CRC is right, and a picture taller than a band comes
// out as IDAT chunks that inflate, together, to exactly its raw lines.
#include "host/png_encode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint32_t Get32(const uint8_t* at) {
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

// Text-like lines: 8-pixel cells whose colours change with the row of 16 lines.
void Stripes(void*, int y, uint8_t* line) {
  for (int x = 0; x < 640; ++x) line[x] = static_cast<uint8_t>(((x / 8) * 7 + (y / 16) * 3 + (x % 8 < y % 16 / 2)) % 16);
}

TEST(PngEncode, APictureTallerThanABandIsOneStreamInChunksWithTheirCrcs) {
  constexpr uint32_t kPalette[16] = {};
  const int height = static_cast<int>(host::kPngBandBytes / 321 * 2 + 1000);  // three bands
  const host::PngPicture p{640, height, 16, host::DeflateEffort::kQuick, kPalette, 16, {Stripes, nullptr, nullptr}, {}};
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string error;
  ASSERT_TRUE(host::EncodePng(file, p, error)) << error;
  std::vector<uint8_t> png(static_cast<size_t>(std::ftell(file)));
  std::rewind(file);
  ASSERT_EQ(std::fread(png.data(), 1, png.size(), file), png.size());
  std::fclose(file);

  std::vector<std::string> types;
  std::vector<uint8_t> idat;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t size = Get32(&png[at]);
    ASSERT_LE(at + 12 + size, png.size());
    const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    types.push_back(type);
    EXPECT_EQ(Get32(&png[at + 8 + size]), crc32(0, &png[at + 4], size + 4)) << type << " at " << at;
    if (type == "IDAT") idat.insert(idat.end(), png.begin() + at + 8, png.begin() + at + 8 + size);
    at += 12 + size;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IDAT", "IDAT", "IEND"}));
  const auto raw = host::RawPngLines(p);
  std::vector<uint8_t> back(host::RawPngBytes(p) + 1);
  uLongf got = back.size();
  ASSERT_EQ(uncompress(back.data(), &got, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(got, host::RawPngBytes(p));
  EXPECT_EQ(std::memcmp(back.data(), raw.get(), got), 0);
}

}  // namespace
