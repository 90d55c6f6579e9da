/*
 * Parses an art source into a full-screen picture plus a list of line-numbered errors. The text is
 * split into lines first. One pass then reads legend entries line by line and hands each layer's
 * lines, whole, to the Reader, which fills a glyph grid and a colour-key grid that start out as
 * spaces. After the pass, the two grids are joined cell by cell: a space key leaves the cell
 * undrawn, and any other key gives the glyph that key's legend attribute. Errors are collected
 * instead of thrown, so one run reports every problem it finds in the source.
 */
#include "tools/artc/art_source.h"

#include <array>
#include <optional>

#include "tools/artc/glyphs.h"

namespace artc {
namespace {

// Splits on LF and drops one CR before it, so CRLF and LF files read alike. A final newline adds
// no empty line, and empty text gives no lines. For example, "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Only spaces and tabs count as blanks here.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Blanks around the header are allowed, so a layer also ends at an indented header line.
bool IsSectionHeader(std::string_view line) {
  line = Trim(line);
  return line == "@legend" || line == "@glyphs" || line == "@colours";
}

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

struct Reader {
  std::vector<std::string_view> lines;
  std::vector<std::string> errors;
  std::array<int, 128> legend;  // attribute per key, -1 when the key is unknown
  std::array<std::array<uint8_t, kColumns>, kRows> glyphs;
  std::array<std::array<char, kColumns>, kRows> colours;
  std::array<int, kRows> glyphLine, colourLine;  // source line of each row, 0 when padded

  void Error(size_t line, const std::string& what) {
    errors.push_back("line " + std::to_string(line) + ": " + what);
  }

  // The caller passes the trimmed line and has already skipped empty and # lines, so line[0]
  // exists and is the key.
  void LegendEntry(size_t lineNo, std::string_view line) {
    const auto key = static_cast<unsigned char>(line[0]);
    if (key <= ' ' || key >= 0x7F) {
      Error(lineNo, "a legend key must be one printable ASCII character other than space");
      return;
    }
    std::string_view rest = Trim(line.substr(1));
    // The attribute must be exactly two hex digits followed by a blank or the end of the line: "0F
    // white" passes, while "0Fx" and "F" do not.
    if (rest.size() < 2 || !HexDigit(rest[0]) || !HexDigit(rest[1]) ||
        (rest.size() > 2 && rest[2] != ' ' && rest[2] != '\t')) {
      Error(lineNo, std::string("legend key '") + line[0] + "' needs a two-digit hex attribute");
      return;
    }
    if (legend[key] >= 0) {
      Error(lineNo, std::string("legend key '") + line[0] + "' is given twice");
      return;
    }
    // For "1E" this stores 1*16+14 = 30.
    legend[key] = *HexDigit(rest[0]) * 16 + *HexDigit(rest[1]);
  }

  void GlyphRow(size_t lineNo, std::string_view line, int row) {
    // The line number is recorded before any check, so assembly errors can point at this row even
    // when it was rejected.
    glyphLine[row] = static_cast<int>(lineNo);
    auto points = DecodeUtf8(line);
    if (!points) {
      Error(lineNo, "glyph row is not valid UTF-8");
      return;
    }
    // Cells are code points, not bytes: a box glyph that takes three UTF-8 bytes fills one cell.
    if (points->size() > kColumns) {
      Error(lineNo, "glyph row has " + std::to_string(points->size()) + " cells, more than 80");
      return;
    }
    for (size_t c = 0; c < points->size(); ++c) {
      auto b = ByteOf((*points)[c]);
      if (!b) {
        Error(lineNo, "column " + std::to_string(c + 1) + ": U+" + Hex((*points)[c]) +
                          " is not a glyph of the PC character set");
        // A bad column is reported and left blank, and the row goes on, so every bad column in it
        // is reported.
        continue;
      }
      glyphs[row][c] = *b;
    }
  }

  void ColourRow(size_t lineNo, std::string_view line, int row) {
    colourLine[row] = static_cast<int>(lineNo);
    if (line.size() > kColumns) {
      Error(lineNo, "colour row has " + std::to_string(line.size()) + " cells, more than 80");
      return;
    }
    for (size_t c = 0; c < line.size(); ++c) {
      const auto key = static_cast<unsigned char>(line[c]);
      // The 0x80 test comes first because legend has only 128 slots. A rejected key leaves the
      // cell as a space, which means undrawn.
      if (key != ' ' && (key >= 0x80 || legend[key] < 0)) {
        Error(lineNo, "column " + std::to_string(c + 1) + ": colour key '" + line[c] +
                          "' is not in the legend");
        continue;
      }
      colours[row][c] = line[c];
    }
  }

  static std::string Hex(char32_t u) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string s;
    // Gives four digits, or six above FFFFh: 2500h gives "2500" and 1F600h gives "01F600".
    for (int shift = u > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) s += kDigits[(u >> shift) & 0xF];
    return s;
  }

  // Reads the lines of a layer after its header at index i; returns the index after the layer.
  template <typename RowFn>
  size_t Layer(size_t i, RowFn row) {
    int r = 0;
    // At most kRows lines are taken. Any later line falls back to the main loop, where anything
    // but a blank or # line is text outside any section.
    while (r < kRows && i < lines.size() && !IsSectionHeader(lines[i])) {
      // Line numbers passed on are 1-based.
      row(i + 1, lines[i], r);
      ++r, ++i;
    }
    return i;
  }
};

}  // namespace

SourceResult ReadArtSource(std::string_view text) {
  Reader rd{};
  rd.lines = SplitLines(text);
  // -1 marks keys the legend never defined. The space padding turns short or missing rows into
  // blank glyphs and undrawn cells.
  rd.legend.fill(-1);
  for (auto& row : rd.glyphs) row.fill(' ');
  for (auto& row : rd.colours) row.fill(' ');

  // Only the legend needs remembering, because Layer reads each layer whole before the loop
  // continues.
  enum class Section { None, Legend };
  Section section = Section::None;
  bool haveGlyphs = false, haveColours = false;
  size_t i = 0;
  while (i < rd.lines.size()) {
    const std::string_view line = rd.lines[i];
    const std::string_view trimmed = Trim(line);
    if (trimmed == "@legend") {
      section = Section::Legend;
      ++i;
    } else if (trimmed == "@glyphs" || trimmed == "@colours") {
      const bool glyphLayer = trimmed == "@glyphs";
      // A repeated or misplaced layer is reported but still read, and its rows are written over
      // the grid.
      if (glyphLayer ? haveGlyphs : haveColours) rd.Error(i + 1, std::string(trimmed) + " given twice");
      if (!glyphLayer && !haveGlyphs) rd.Error(i + 1, "@colours must follow @glyphs");
      (glyphLayer ? haveGlyphs : haveColours) = true;
      if (glyphLayer) {
        i = rd.Layer(i + 1, [&](size_t n, std::string_view l, int r) { rd.GlyphRow(n, l, r); });
      } else {
        i = rd.Layer(i + 1, [&](size_t n, std::string_view l, int r) { rd.ColourRow(n, l, r); });
      }
      section = Section::None;
    } else if (trimmed.empty() || trimmed.front() == '#') {
      ++i;
    } else if (section == Section::Legend) {
      rd.LegendEntry(i + 1, trimmed);
      ++i;
    } else {
      rd.Error(i + 1, "text outside any section");
      ++i;
    }
  }
  if (!haveGlyphs) rd.errors.push_back("no @glyphs layer");
  if (!haveColours) rd.errors.push_back("no @colours layer");

  SourceResult result{};
  for (int r = 0; r < kRows; ++r) {
    // Start of the current run of undrawn cells, or -1 when no run is open.
    int firstUndrawn = -1;
    for (int c = 0; c < kColumns; ++c) {
      Cell& cell = At(result.picture, c, r);
      const char key = rd.colours[r][c];
      const uint8_t ch = rd.glyphs[r][c];
      if (key == ' ') {
        // A space glyph without a colour is only padding; any other glyph needs a colour.
        if (ch != ' ') {
          rd.Error(rd.glyphLine[r], "column " + std::to_string(c + 1) + ": a glyph without a colour");
        }
        if (firstUndrawn < 0) firstUndrawn = c;
        continue;
      }
      if (firstUndrawn >= 0) {
        // With firstUndrawn 3 and c 6 (both 0-based) this gives "columns 4-6 are"; with
        // firstUndrawn 4 and c 5 it gives "column 5 is".
        const std::string gap = firstUndrawn + 1 == c
                                    ? "column " + std::to_string(c) + " is"
                                    : "columns " + std::to_string(firstUndrawn + 1) + "-" + std::to_string(c) + " are";
        rd.Error(rd.colourLine[r], gap + " left undrawn before a drawn cell; only a row's end can be");
        firstUndrawn = -1;
      }
      // The key is always in the legend here, because ColourRow stores only legend keys or spaces.
      cell = Cell{true, ch, static_cast<uint8_t>(rd.legend[static_cast<unsigned char>(key)])};
    }
  }
  // The picture is filled even when there are errors, so callers must check errors before using
  // it.
  result.errors = std::move(rd.errors);
  return result;
}

}  // namespace artc
