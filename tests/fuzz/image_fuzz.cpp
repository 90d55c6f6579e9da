// Any bytes as a screen image: the decoder must read nothing past the length and write nothing
// past the 2000 cells. The destination is exactly 4000 bytes on the heap, so AddressSanitizer
// sees the first byte beyond it; the image is a copy of exactly `size` bytes for the same reason.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "kit/screen_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint16_t length = static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size);
  auto image = std::make_unique<uint8_t[]>(length == 0 ? 1 : length);
  if (length > 0) std::memcpy(image.get(), data, length);
  auto cells = std::make_unique<uint8_t[]>(kit::kImageCells * 2);
  kit::DrawScreenImage(image.get(), cells.get(), length);
  return 0;
}
