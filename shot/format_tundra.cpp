// TundraDraw (TND): the byte 24 and "TUNDRA24", then characters drawn 80 to a row with 24-bit
// colours. Four bytes are commands, each followed by its numbers, 32-bit big-endian:
//   01h row, column      the cursor moves there (0-based)
//   02h char, colour     the foreground becomes the colour (its low 24 bits, RGB), char is drawn
//   04h char, colour     the same for the background
//   06h char, fg, bg     both
// Every other byte is a character drawn at the cursor, line ends included.
#include "shot/format_readers.h"

namespace shot {
namespace {

constexpr int kColumns = 80;
constexpr std::string_view kSignature("\x18TUNDRA24", 9);

uint32_t Number(std::string_view d, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) << 24 | static_cast<uint8_t>(d[at + 1]) << 16 |
         static_cast<uint8_t>(d[at + 2]) << 8 | static_cast<uint8_t>(d[at + 3]);
}

// The nearest of the 16 text colours, for the cell's attribute (what --dump and a 16-colour
// reading of the drawing see).
int NearestText(uint32_t rgb) {
  static constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = static_cast<long>(rgb >> 16) - static_cast<long>(kVga[i] >> 16);
    const long dg = static_cast<long>(rgb >> 8 & 0xFF) - static_cast<long>(kVga[i] >> 8 & 0xFF);
    const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(kVga[i] & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

bool ReadTundra(const FormatInput& in, Canvas& c, std::string& error) {
  const std::string_view d = in.data;
  if (d.substr(0, kSignature.size()) != kSignature) {
    error = "not a TundraDraw file (no TUNDRA24 signature)";
    return false;
  }
  c.columns = kColumns;
  c.ice = Said::kOn;
  CursorGrid g{&c, 0, 0, 0x07, true, 0xAAAAAA, 0x000000};
  const auto cutShort = [&] {
    error = "TundraDraw command is cut short";
    return false;
  };
  for (size_t at = kSignature.size(); at < d.size();) {
    const uint8_t b = d[at++];
    if (b == 1) {
      if (d.size() - at < 8) return cutShort();
      const uint32_t row = Number(d, at), column = Number(d, at + 4);
      at += 8;
      if (column >= static_cast<uint32_t>(kColumns)) {
        error = "TundraDraw moves to column " + std::to_string(column + 1) + " of a drawing 80 wide";
        return false;
      }
      if (row >= static_cast<uint32_t>(kPictureRowLimit))
        return ReachRow(g, kPictureRowLimit, "TundraDraw", error);
      g.row = static_cast<int>(row);
      g.column = static_cast<int>(column);
      continue;
    }
    uint8_t ch = b;
    if (b == 2 || b == 4 || b == 6) {
      const size_t need = b == 6 ? 9 : 5;
      if (d.size() - at < need) return cutShort();
      ch = d[at];
      if (b == 2 || b == 6) g.foreground = Number(d, at + 1) & 0xFFFFFF;
      if (b == 4) g.background = Number(d, at + 1) & 0xFFFFFF;
      if (b == 6) g.background = Number(d, at + 5) & 0xFFFFFF;
      at += need;
      g.attribute = static_cast<uint8_t>(NearestText(g.foreground) | NearestText(g.background) << 4);
    }
    if (!PutCell(g, ch, "TundraDraw", error)) return false;
  }
  return true;
}

}  // namespace shot
