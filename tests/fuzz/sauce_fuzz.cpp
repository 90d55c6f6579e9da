// Any bytes as the end of a file, and as a console font: the SAUCE reader and the font reader must
// read nothing outside the bytes they are given, whatever a damaged record or font says. Both get
// an exact heap copy, so AddressSanitizer sees the first byte beyond.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "psf_font.h"
#include "shot/sauce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto copy = std::make_unique<char[]>(size == 0 ? 1 : size);
  std::copy(data, data + size, copy.get());
  const std::string_view bytes(copy.get(), size);

  const shot::Sauce sauce = shot::FindSauce(bytes.substr(size > shot::kSauceTailBytes ? size - shot::kSauceTailBytes : 0));
  size_t total = 0;
  for (const std::string& line : shot::DescribeSauce(sauce)) total += line.size();
  const shot::SauceLook look = shot::SauceLookOf(sauce);
  if (total == 0 || (look.ice && !look.known)) __builtin_trap();

  psf::Font font;
  std::string error;
  if (psf::ParseFont(bytes, font, error)) {
    // A font that reads must hold every glyph it claims.
    volatile uint8_t last = font.bitmaps.empty() ? 0 : font.Glyph(font.count - 1)[font.height * font.bytesPerRow - 1];
    (void)last;
  }
  return 0;
}
