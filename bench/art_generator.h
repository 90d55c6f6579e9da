// Deterministic ANSI art in the manner of the scene's 80-column pieces: colour changes every few
// cells, cursor-forward runs over empty space, CP437 block and shade runs, a logo band, text
// paragraphs, the odd cursor save/restore and up/down move, CR LF line ends, some lines of exactly
// 80 columns, and a SAUCE record behind a Ctrl-Z. Used by the benchmarks and the robustness tests;
// no original file of any pack is used anywhere.
#pragma once

#include <cstdint>
#include <string>

namespace artgen {

// splitmix64: small, fast and the same everywhere.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
};

inline void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// ESC[0;1;3f;4bm in the forms drawing programs write: full resets with intensity, or a single
// changed field.
inline void AppendColour(std::string& out, Random& r) {
  out += "\x1B[";
  switch (r.Below(4)) {
    case 0:
      out += "0;";
      if (r.Chance(50)) out += "1;";
      out += '3';
      AppendNumber(out, r.Below(8));
      out += ";4";
      AppendNumber(out, r.Below(8));
      break;
    case 1:
      out += '3';
      AppendNumber(out, r.Below(8));
      break;
    case 2:
      out += r.Chance(50) ? "1;3" : "0;3";
      AppendNumber(out, r.Below(8));
      break;
    default:
      out += '4';
      AppendNumber(out, r.Below(8));
      out += ";3";
      AppendNumber(out, r.Below(8));
  }
  out += 'm';
}

inline void AppendArtLine(std::string& out, Random& r, int style) {
  static constexpr uint8_t kShades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFE, 0xF9, 0xFA};
  static constexpr const char* kWords[] = {"the",  "pack", "of",    "art",  "and", "ansi", "by", "scene",
                                           "from", "logo", "board", "call", "now", "group", "new", "with"};
  const bool full = r.Chance(15);  // exactly 80 columns: the wrap then the line end
  const int width = full ? 80 : 20 + r.Below(60);
  int column = 0;
  while (column < width) {
    const int left = width - column;
    const int kind = r.Below(10);
    if (kind < 2 && left > 3) {
      // Empty space as a cursor-forward run.
      const int n = 1 + r.Below(left < 12 ? left : 12);
      out += "\x1B[";
      AppendNumber(out, n);
      out += 'C';
      column += n;
    } else if (kind < 5) {
      AppendColour(out, r);
    } else if (style == 0 || kind < 8) {
      // A run of blocks and shades.
      const uint8_t glyph = kShades[r.Below(sizeof kShades)];
      const int n = 1 + r.Below(left < 8 ? left : 8);
      for (int i = 0; i < n; ++i) out += static_cast<char>(r.Chance(80) ? glyph : kShades[r.Below(sizeof kShades)]);
      column += n;
    } else {
      // Words.
      const std::string word = kWords[r.Below(16)];
      const int n = static_cast<int>(word.size()) + 1 <= left ? static_cast<int>(word.size()) + 1 : left;
      out.append(word + " ", 0, static_cast<size_t>(n));
      column += n;
    }
  }
  if (r.Chance(3)) out += "\x1B[s\x1B[2A\x1B[5D\xDC\xDC\x1B[u";
  if (r.Chance(10)) out += "\x1B[0m";
  out += "\r\n";
}

// About `bytes` bytes of art (a whole number of pieces, at least one).
inline std::string MakeArt(size_t bytes, uint64_t seed) {
  Random r{seed};
  std::string out;
  out.reserve(bytes + 4096);
  do {
    out += "\x1B[0m\x1B[2J\x1B[H";  // each piece starts on a clean screen
    const int lines = 25 + r.Below(150);
    for (int i = 0; i < lines; ++i) AppendArtLine(out, r, i % 7 == 3 ? 1 : 0);
    if (r.Chance(30)) {
      out += "\x1B[0m\x1A";  // SAUCE after a Ctrl-Z: the record that drawing programs append
      std::string sauce = "SAUCE00";
      sauce += "generated piece                    ";
      sauce.resize(128, ' ');
      out += sauce;
    }
  } while (out.size() < bytes);
  return out;
}

}  // namespace artgen
