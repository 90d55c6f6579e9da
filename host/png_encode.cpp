#include "host/png_encode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "host/picture_deflate.h"

namespace host {
namespace {

size_t LineBytes(const PngPicture& p) {
  const size_t w = static_cast<size_t>(p.width);
  return p.colours == 0 ? w * 3 : p.colours <= 16 ? (w + 1) / 2 : w;
}

// Pixels (palette indexes below 16) packed two to a byte, the first in the high half: eight
// at a time where the machine's order allows, a word's 16-bit lanes each folded to a byte.
void PackNibbles(const uint8_t* pixels, size_t bytes, uint8_t* out) {
  size_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 4 <= bytes; x += 4) {
      uint64_t v;
      std::memcpy(&v, pixels + 2 * x, 8);
      v &= 0x0F0F0F0F0F0F0F0Fu;
      v = (v & 0x00FF00FF00FF00FFu) << 4 | (v >> 8 & 0x00FF00FF00FF00FFu);
      v = (v | v >> 8) & 0x0000FFFF0000FFFFu;
      const uint32_t four = static_cast<uint32_t>(v | v >> 16);
      std::memcpy(out + x, &four, 4);
    }
  }
  for (; x < bytes; ++x) out[x] = static_cast<uint8_t>(pixels[2 * x] << 4 | (pixels[2 * x + 1] & 0x0F));
}

void Put32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v >> 24), at[1] = static_cast<uint8_t>(v >> 16);
  at[2] = static_cast<uint8_t>(v >> 8), at[3] = static_cast<uint8_t>(v);
}

// The CRC-32 of the chunks (ISO 3309, as PNG and zlib use it), a table a byte.
struct CrcTable {
  std::array<uint32_t, 256> entry;
  constexpr CrcTable() : entry{} {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entry[n] = c;
    }
  }
};
constexpr CrcTable kCrc;

uint32_t UpdateCrc(uint32_t crc, const uint8_t* data, size_t size) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kCrc.entry[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// A chunk: its length, type and data, and the CRC of type and data.
bool WriteChunk(std::FILE* file, const char* type, const uint8_t* data, size_t size) {
  uint8_t head[8], tail[4];
  Put32(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  Put32(tail, UpdateCrc(UpdateCrc(0, head + 4, 4), data, size));
  return std::fwrite(head, 1, 8, file) == 8 && (size == 0 || std::fwrite(data, 1, size, file) == size) &&
         std::fwrite(tail, 1, 4, file) == 4;
}

// Raw lines first .. first + count - 1 into `raw`; `line` holds a line of a pixel a byte.
void FillRawLines(const PngPicture& p, int first, int count, uint8_t* raw, uint8_t* line) {
  const size_t stride = LineBytes(p) + 1;
  const bool packed = p.colours != 0 && p.colours <= 16;
  for (int y = first; y < first + count; ++y) {
    uint8_t* out = raw + static_cast<size_t>(y - first) * stride;
    out[0] = 0;  // filter "none": measured the smallest for flat colour areas, and free
    if (!packed || p.lines.packed) {
      (packed ? p.lines.packed : p.lines.line)(p.lines.context, y, out + 1);
      continue;
    }
    p.lines.line(p.lines.context, y, line);
    line[p.width] = 0;  // the low half of an odd width's last byte
    PackNibbles(line, stride - 1, out + 1);
  }
}

std::unique_ptr<uint8_t[]> LineBuffer(const PngPicture& p) {
  return std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(p.width) * (p.colours == 0 ? 3 : 1) + 1);
}

}  // namespace

size_t RawPngBytes(const PngPicture& p) { return (LineBytes(p) + 1) * static_cast<size_t>(p.height); }

std::unique_ptr<uint8_t[]> RawPngLines(const PngPicture& p) {
  auto raw = std::make_unique_for_overwrite<uint8_t[]>(RawPngBytes(p));
  FillRawLines(p, 0, p.height, raw.get(), LineBuffer(p).get());
  return raw;
}

bool EncodePng(std::FILE* file, const PngPicture& p, std::string& error) {
  const size_t stride = LineBytes(p) + 1;
  uint8_t header[13];
  Put32(header, static_cast<uint32_t>(p.width));
  Put32(header + 4, static_cast<uint32_t>(p.height));
  header[8] = p.colours != 0 && p.colours <= 16 ? 4 : 8;  // bits a pixel
  header[9] = p.colours == 0 ? 2 : 3;  // RGB, or palette indexes
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
  uint8_t palette[256 * 3];
  for (int i = 0; i < p.colours; ++i) {
    palette[3 * i] = static_cast<uint8_t>(p.palette[i] >> 16);
    palette[3 * i + 1] = static_cast<uint8_t>(p.palette[i] >> 8);
    palette[3 * i + 2] = static_cast<uint8_t>(p.palette[i]);
  }
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!(std::fwrite(kSignature, 1, 8, file) == 8 && WriteChunk(file, "IHDR", header, sizeof header) &&
        (p.colours == 0 || WriteChunk(file, "PLTE", palette, static_cast<size_t>(p.colours) * 3)))) {
    error = std::strerror(errno);
    return false;
  }

  // A band's stream goes out as an IDAT chunk of its own; one picture, one chunk, most often.
  PictureDeflater deflater(stride, p.rowLines, p.effort, p.stop);
  const int bandLines = static_cast<int>(std::max<size_t>(1, kPngBandBytes / stride));
  const auto line = LineBuffer(p);
  std::vector<uint8_t> deflated;
  for (int y = 0; y < p.height; y += bandLines) {
    const int count = std::min(bandLines, p.height - y);
    FillRawLines(p, y, count, deflater.Band(static_cast<size_t>(count)), line.get());
    deflated.clear();
    if (!deflater.Deflate(y + count == p.height, deflated)) {
      error = "interrupted";
      return false;
    }
    if (!deflated.empty() && !WriteChunk(file, "IDAT", deflated.data(), deflated.size())) {
      error = std::strerror(errno);
      return false;
    }
  }
  if (!WriteChunk(file, "IEND", nullptr, 0)) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace host
