// Any bytes as a picture's lines for the picture deflater: whatever the lines, the line length
// and the text row's height, with either effort, whole or a few lines a band, zlib must inflate
// the stream to exactly those bytes.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/picture_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const size_t stride = 1 + (static_cast<size_t>(data[0]) << 8 | data[1]);
  const int rowLines = data[2] % 40;
  const auto effort = data[2] & 0x80 ? host::DeflateEffort::kSmallest : host::DeflateEffort::kQuick;
  const size_t band = data[2] & 0x40 ? 1 + data[1] % 7 : 0;  // lines a band; 0: all at once
  const size_t lines = (size - 3) / stride;
  const std::vector<uint8_t> raw(data + 3, data + 3 + lines * stride);
  std::vector<uint8_t> stream;
  if (band == 0) {
    host::DeflatePicture(raw.data(), lines, stride, rowLines, effort, stream);
  } else {
    host::PictureDeflater deflater(stride, rowLines, effort);
    size_t y = 0;
    do {
      const size_t count = std::min(band, lines - y);
      if (count) std::memcpy(deflater.Band(count), raw.data() + y * stride, count * stride);
      deflater.Deflate(y + count == lines, stream);
      y += count;
    } while (y < lines);
  }
  std::vector<uint8_t> back(raw.size() + 1);
  uLongf got = back.size();
  if (uncompress(back.data(), &got, stream.data(), stream.size()) != Z_OK || got != raw.size() ||
      (got && std::memcmp(back.data(), raw.data(), got) != 0))
    __builtin_trap();
  return 0;
}
