#include "tools/artc/encode.h"

#include <stdexcept>

#include "kit/screen_image.h"

namespace artc {
namespace {

enum : uint8_t {
  kBackground = 16,
  kNextRow = 24,
  kBlankRun = 25,
  kCharRun = 26,
  kBlink = 27,
};

int DrawnLength(const Picture& p, int row) {
  int n = 0;
  while (n < kColumns && At(p, n, row).drawn) ++n;
  return n;
}

// Moves the decoder's attribute from `from` to `to` with as few codes as the format allows.
void ChangeAttribute(uint8_t from, uint8_t to, std::vector<uint8_t>& out) {
  if ((from & 0x0F) != (to & 0x0F)) out.push_back(to & 0x0F);
  if ((from & 0x70) != (to & 0x70)) out.push_back(static_cast<uint8_t>(kBackground + ((to >> 4) & 7)));
  if ((from ^ to) & 0x80) out.push_back(kBlink);
}

void EmitRun(uint8_t ch, int count, std::vector<uint8_t>& out) {
  const auto n = static_cast<uint8_t>(count - 1);
  if (ch == ' ' && count >= 3) {
    out.insert(out.end(), {kBlankRun, n});
  } else if (ch < 32 || count >= 4) {
    // Below 32 a byte would be read as a code, so such characters can only come as a run.
    out.insert(out.end(), {kCharRun, n, ch});
  } else {
    out.insert(out.end(), static_cast<size_t>(count), ch);
  }
}

}  // namespace

std::string WhyNotEncodable(const Picture& p) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = DrawnLength(p, r); c < kColumns; ++c) {
      if (At(p, c, r).drawn) {
        return "row " + std::to_string(r + 1) + ": column " + std::to_string(c + 1) +
               " is drawn after an undrawn cell";
      }
    }
  }
  return {};
}

std::vector<uint8_t> EncodePicture(const Picture& p) {
  if (const std::string why = WhyNotEncodable(p); !why.empty()) throw std::invalid_argument(why);
  int lastRow = -1;
  for (int r = 0; r < kRows; ++r) {
    if (DrawnLength(p, r) > 0) lastRow = r;
  }
  std::vector<uint8_t> out;
  if (lastRow < 0) return out;

  // The decoder starts black on black; every image opens by setting both colours, before any
  // rows are skipped, so that the first drawn cell needs nothing more.
  uint8_t attribute = 0;
  for (const Cell& cell : p.cells) {
    if (cell.drawn) {
      attribute = cell.attribute;
      break;
    }
  }
  out.push_back(attribute & 0x0F);
  out.push_back(static_cast<uint8_t>(kBackground + ((attribute >> 4) & 7)));
  if (attribute & 0x80) out.push_back(kBlink);

  for (int r = 0; r <= lastRow; ++r) {
    if (r > 0) out.push_back(kNextRow);
    const int length = DrawnLength(p, r);
    int c = 0;
    while (c < length) {
      const Cell& first = At(p, c, r);
      int end = c + 1;
      while (end < length && At(p, end, r).ch == first.ch && At(p, end, r).attribute == first.attribute) ++end;
      ChangeAttribute(attribute, first.attribute, out);
      attribute = first.attribute;
      EmitRun(first.ch, end - c, out);
      c = end;
    }
  }
  return out;
}

Picture DecodeImage(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> zeros(kit::kImageCells * 2, 0x00), ones(kit::kImageCells * 2, 0xFF);
  const auto length = static_cast<uint16_t>(image.size());
  kit::DrawScreenImage(image.data(), zeros.data(), length);
  kit::DrawScreenImage(image.data(), ones.data(), length);
  Picture p{};
  for (size_t i = 0; i < kit::kImageCells; ++i) {
    const bool drawn = zeros[i * 2] == ones[i * 2] && zeros[i * 2 + 1] == ones[i * 2 + 1];
    p.cells[i] = Cell{drawn, zeros[i * 2], zeros[i * 2 + 1]};
  }
  return p;
}

}  // namespace artc
