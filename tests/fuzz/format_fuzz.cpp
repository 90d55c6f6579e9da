// Any bytes as a file of each of the scene's other formats: every reader must read nothing
// outside the bytes it is given and allocate nothing past the limits, whatever a header claims,
// and a drawing it accepts must be whole. The text output runs on each accepted drawing too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "shot/canvas_text.h"
#include "shot/format.h"
#include "shot/picture_rows.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto copy = std::make_unique<char[]>(size == 0 ? 1 : size);
  std::copy(data, data + size, copy.get());
  const std::string_view bytes(copy.get(), size);

  const shot::Sauce sauce = shot::FindSauce(bytes.substr(size > shot::kSauceTailBytes ? size - shot::kSauceTailBytes : 0));
  (void)shot::DetectFormat(bytes.substr(0, shot::kSignatureBytes), sauce, "fuzz.bin");

  for (int f = 1; f < shot::kFormatCount; ++f) {
    const auto format = static_cast<shot::Format>(f);
    shot::Canvas c{};
    std::string error;
    if (!shot::ReadCanvas(format, bytes, c, error)) {
      Check(!error.empty() && error.find('\n') == std::string::npos && c.cells.empty());
      continue;
    }
    Check(c.columns >= 1 && c.columns <= shot::kCanvasColumnLimit);
    Check(c.rows >= 0 && c.rows <= shot::kPictureRowLimit);
    Check(c.cells.size() == static_cast<size_t>(c.rows) * c.columns * 2);
    Check(c.trueColours.empty() || c.trueColours.size() == c.cells.size());
    if (c.hasFont) {
      Check(c.font.height >= 1 && c.font.height <= 32 && (c.font.glyphs == 256 || c.font.glyphs == 512));
      Check(c.font.lines.size() == static_cast<size_t>(c.font.height) * c.font.glyphs);
    }
    std::string text;
    shot::AppendCanvasText(c, true, host::ColourDepth::k16, text);
  }
  return 0;
}
