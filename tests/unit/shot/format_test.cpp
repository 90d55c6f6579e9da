// The scene's other formats read into a canvas: files written by the tests' own writer come back
// cell for cell with their palette, font and colours; detection; and damaged files refused in
// one line before anything is allocated for the size they claim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_writer.h"
#include "shot/format.h"
#include "shot/sauce.h"

namespace {

using format_test::Drawing;
using shot::Canvas;
using shot::Format;
using shot::ReadCanvas;

// This is the expected palette entry for DAC colour i as 0xRRGGBB. Each 6-bit value v becomes v <<
// 2 | v >> 4, repeating its top two bits below, so 63 gives 255, 32 gives 130 and 0 stays 0.
uint32_t Dac8(const std::string& dac, int i) {
  auto eight = [](uint8_t v) { return static_cast<uint32_t>(v << 2 | v >> 4); };
  return eight(dac[i * 3]) << 16 | eight(dac[i * 3 + 1]) << 8 | eight(dac[i * 3 + 2]);
}

// Reads bytes that must be accepted. On failure the report names the format and the reader's
// message, and the canvas is still returned so the caller's checks run too.
Canvas Read(Format f, const std::string& bytes) {
  Canvas c{};
  std::string error;
  EXPECT_TRUE(ReadCanvas(f, bytes, c, error)) << shot::FormatName(f) << ": " << error;
  return c;
}

// Reads bytes that must be refused and returns the message for the caller to search. The reader
// must also keep the message to one line and leave the canvas's cells empty.
std::string Refusal(Format f, const std::string& bytes) {
  Canvas c{};
  std::string error;
  EXPECT_FALSE(ReadCanvas(f, bytes, c, error)) << shot::FormatName(f);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(c.cells.empty());
  return error;
}

// The cells go through EXPECT_TRUE, so a failure prints the expression rather than two long byte
// strings.
void ExpectCells(const Canvas& c, const Drawing& d) {
  EXPECT_EQ(c.columns, d.columns);
  EXPECT_EQ(c.rows, d.rows);
  EXPECT_TRUE(std::string(c.cells.begin(), c.cells.end()) == d.cells);
}

TEST(FormatReadTest, BinTakesItsWidthFromSauceAndLeavesTheRecordOut) {
  Drawing d = format_test::Pattern(40, 3);
  // For data type 5 the record gives the width as twice its file type, so file type 20 means 40
  // columns, matching the pattern. The record and its two comment lines follow the 240 cell bytes
  // and must not become cells.
  Canvas c = Read(Format::kBin, format_test::WriteBin(d) + format_test::SauceTail(5, 20, 0, 0, 0x01 | 0x04, 2));
  ExpectCells(c, d);
  EXPECT_EQ(c.ice, shot::Said::kOn);  // the record's flags: iCE colours, 9-pixel cells
  EXPECT_EQ(c.nineDots, shot::Said::kOn);
  EXPECT_EQ(c.fontName, "IBM VGA");

  // Without a record: 160 columns, a last row cut short filled blank.
  d = format_test::Pattern(160, 2);
  // These are 341 bytes: all of row 0 (320), ten cells of row 1 (20) and one odd byte, the
  // character of cell 170. The odd byte is not kept, so from byte 340 on, row 1 is blank space on
  // 0x07.
  c = Read(Format::kBin, d.cells.substr(0, 160 * 2 + 10 * 2 + 1));
  ASSERT_EQ(c.columns, 160);
  ASSERT_EQ(c.rows, 2);
  EXPECT_EQ(std::string(c.cells.begin(), c.cells.begin() + 340), d.cells.substr(0, 340));
  EXPECT_EQ(c.cells[340], ' ');
  EXPECT_EQ(c.cells[341], 0x07);
  EXPECT_EQ(c.ice, shot::Said::kNothing);
}

TEST(FormatReadTest, XBinPlainAndCompressedWithPaletteAndFonts) {
  for (const bool compress : {false, true}) {
    for (const int glyphs : {256, 512}) {
      SCOPED_TRACE(std::to_string(compress) + " " + std::to_string(glyphs));
      Drawing d = format_test::Pattern(100, 7);
      // Runs for every kind of compression: equal cells, equal characters, equal attributes.
      for (int i = 10; i < 90; ++i) d.cells.replace(i * 2u, 2, "\xDB\x4E");
      // The 80 equal cells above are more than one run holds (64), so the writer splits them. Here
      // only the characters repeat, because the pattern's attributes change at every cell; next,
      // only the attributes repeat.
      for (int i = 100; i < 140; ++i) d.cells[i * 2u] = '=';
      for (int i = 200; i < 260; ++i) d.cells[i * 2u + 1] = '\x9C';
      d.dac = format_test::Dac();
      d.fontHeight = 14;
      d.font = format_test::Font(14, glyphs);
      // iCE is set only with 512 glyphs, so the loop reads back both values of the flag.
      d.ice = glyphs == 512;
      const Canvas c = Read(Format::kXBin, format_test::WriteXBin(d, compress));
      ExpectCells(c, d);
      ASSERT_TRUE(c.hasPalette);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(c.palette[i], Dac8(d.dac, i)) << i;
      ASSERT_TRUE(c.hasFont);
      EXPECT_EQ(c.font.height, 14);
      EXPECT_EQ(c.font.glyphs, glyphs);
      EXPECT_TRUE(std::string(c.font.lines.begin(), c.font.lines.end()) == d.font);
      EXPECT_EQ(c.ice, d.ice ? shot::Said::kOn : shot::Said::kOff);
    }
  }
  // Neither palette nor font: the VGA's own.
  const Drawing d = format_test::Pattern(3, 2);
  const Canvas c = Read(Format::kXBin, format_test::WriteXBin(d, false));
  ExpectCells(c, d);
  EXPECT_FALSE(c.hasPalette);
  EXPECT_FALSE(c.hasFont);
}

TEST(FormatReadTest, ArtworxPicksTheSixteenColoursFromTheEgaPalette) {
  Drawing d = format_test::Pattern(80, 4);
  d.dac = format_test::Dac();
  d.font = format_test::Font(16, 256);
  // The palette comes back from the writer's 64-colour block. The 80 by 4 record after the cells
  // must add no cells or rows.
  const Canvas c = Read(Format::kArtworx, format_test::WriteArtworx(d) + format_test::SauceTail(1, 0, 80, 4, 0));
  ExpectCells(c, d);
  ASSERT_TRUE(c.hasPalette && c.hasFont);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.palette[i], Dac8(d.dac, i)) << i;
  EXPECT_TRUE(std::string(c.font.lines.begin(), c.font.lines.end()) == d.font);
}

TEST(FormatReadTest, IceDrawExpandsItsRunsAndIsAlwaysIce) {
  Drawing d = format_test::Pattern(60, 5);
  for (int i = 5; i < 290; ++i) d.cells.replace(i * 2u, 2, "\xB1\x9F");  // one run across rows
  d.dac = format_test::Dac();
  d.font = format_test::Font(16, 256);
  const std::string file = format_test::WriteIceDraw(d);
  // Uncompressed, the file would be exactly this size: 12 header bytes, the cells, a 4096-byte
  // font and a 48-byte palette.
  ASSERT_LT(file.size(), 12 + d.cells.size() + 4096 + 48);  // the run was compressed
  // The font and palette end the data, before the record, its comments and the Ctrl-Z.
  const Canvas c = Read(Format::kIceDraw, file + format_test::SauceTail(0, 0, 0, 0, 0, 2));
  ExpectCells(c, d);
  // The IceDraw writer writes no iCE flag, so iCE must come from the format itself.
  EXPECT_EQ(c.ice, shot::Said::kOn);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.palette[i], Dac8(d.dac, i)) << i;
  EXPECT_TRUE(std::string(c.font.lines.begin(), c.font.lines.end()) == d.font);
}

TEST(FormatReadTest, TundraDrawKeepsItsColoursCellByCell) {
  Drawing d;
  d.columns = 80;
  d.rows = 3;
  d.cells.assign(80 * 3 * 2, ' ');
  for (size_t i = 1; i < d.cells.size(); i += 2) d.cells[i] = '\x07';
  d.colours.assign(80 * 3 * 2, 0);
  for (size_t i = 0; i < d.colours.size(); i += 2) d.colours[i] = 0xAAAAAA;
  // The five cells make the writer use each of its codes. Cell 0 changes both colours (6) and cell
  // 1 repeats them (plain). Cell 2 changes only the foreground (2). Skipped blank cells leave the
  // writer's colours at cell 2's, so cell 85 changes only the background (4). Cell 239, the last
  // of 240, changes both again.
  const struct {
    int cell;
    char ch;
    uint32_t fg, bg;
  } kCells[] = {{0, 'T', 0xFF8000, 0x000040}, {1, 'N', 0xFF8000, 0x000040}, {2, 'D', 0x12ABEF, 0x000040},
                {85, '*', 0x12ABEF, 0xFEDCBA}, {239, '!', 0xFFFFFF, 0x102030}};
  for (const auto& k : kCells) {
    d.cells[k.cell * 2u] = k.ch;
    d.colours[k.cell * 2u] = k.fg;
    d.colours[k.cell * 2u + 1] = k.bg;
  }
  const Canvas c = Read(Format::kTundra, format_test::WriteTundra(d));
  ASSERT_EQ(c.rows, 3);
  for (const auto& k : kCells) {
    EXPECT_EQ(c.cells[k.cell * 2u], static_cast<uint8_t>(k.ch)) << k.cell;
    EXPECT_EQ(c.trueColours[k.cell * 2u], k.fg) << k.cell;
    EXPECT_EQ(c.trueColours[k.cell * 2u + 1], k.bg) << k.cell;
  }
  EXPECT_EQ(c.trueColours[3 * 2], 0xAAAAAAu);  // a cell never drawn: light grey on black
  EXPECT_EQ(c.cells[239 * 2 + 1], 0x0F);       // the attribute: the nearest text colours (white on black)

  // Characters go on without moves, wrapping at column 80.
  const Canvas w = Read(Format::kTundra, std::string("\x18TUNDRA24", 9) + std::string(81, 'x'));
  EXPECT_EQ(w.rows, 2);
  // The 81st x is cell 80, the first of row 1, whose character sits at byte 80 * 2 = 160.
  EXPECT_EQ(w.cells[160], 'x');
}

TEST(FormatReadTest, PcBoardAndAvatarDrawOnAGrowingCanvas) {
  for (const Format f : {Format::kPcBoard, Format::kAvatar}) {
    for (const int columns : {80, 33}) {
      SCOPED_TRACE(std::string(shot::FormatName(f)) + " " + std::to_string(columns));
      Drawing d = format_test::Pattern(columns, 40);  // taller than a screen: nothing scrolls away
      for (int i = 3; i < 20; ++i) d.cells.replace(i * 2u, 2, "\xDB\x1E");
      // At 33 columns both writers end each row with CR LF; at 80 they write none. Either way the
      // canvas is 80 columns, and each drawing row fills the first cells of a 160-byte canvas row.
      const Canvas c = Read(f, f == Format::kPcBoard ? format_test::WritePcBoard(d) : format_test::WriteAvatar(d));
      ASSERT_EQ(c.columns, 80);
      ASSERT_EQ(c.rows, 40);
      for (int row = 0; row < 40; ++row)
        EXPECT_EQ(std::string(c.cells.begin() + row * 160, c.cells.begin() + row * 160 + columns * 2),
                  d.cells.substr(row * columns * 2u, columns * 2u))
            << row;
    }
  }
}

TEST(FormatReadTest, PcBoardCodes) {
  // @X and its hex digits are read in either case. @CLS@ wipes xy and restarts at column 0.
  // @POS:5@ counts from 1, so b lands at index 4 after three blanks. Codes with bad digits are
  // drawn as their own characters. A carriage return goes back to column 0, so c overwrites a.
  // Ctrl-Z ends the text, so b is never drawn.
  const struct {
    const char* text;
    const char* chars;  // row 0's characters
    const char* attributes;  // and their attributes, two hexadecimal digits each
  } kCases[] = {
      {"@X1Fab@x4eC", "abC", "1F1F4E"},
      {"xy@CLS@z", "z ", "0707"},
      {"a@POS:5@b", "a   b", "0707070707"},
      {"@XZZ@@POS:x@", "@XZZ@@POS:x@", "070707070707070707070707"},
      {"ab\rc", "cb", "0707"},
      {"a\x1A" "b", "a ", "0707"},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.text);
    const Canvas c = Read(Format::kPcBoard, k.text);
    ASSERT_EQ(c.rows, 1);
    const std::string chars = k.chars, attributes = k.attributes;
    for (size_t i = 0; i < chars.size(); ++i) {
      EXPECT_EQ(c.cells[i * 2], static_cast<uint8_t>(chars[i])) << i;
      EXPECT_EQ(c.cells[i * 2 + 1], std::stoi(attributes.substr(i * 2, 2), nullptr, 16)) << i;
    }
  }
  // Columns count from 1; 0 is the first and past 80 the last.
  const Canvas c = Read(Format::kPcBoard, "@POS:0@a@POS:99@b");
  EXPECT_EQ(c.cells[0], 'a');
  EXPECT_EQ(c.cells[79 * 2], 'b');
}

TEST(FormatReadTest, AvatarCommands) {
  // Cursor moves, clear to end of row, blink, repeat, and Ctrl-L starting afresh in cyan.
  const std::string text = std::string("junk\x0C") + "\x16\x01\x9F" "ab" "\x16\x02" "c" "\x16\x05\x16\x05" "B" +
                           "\x16\x08\x03\x05" "Z" "\x16\x03" "U" "\x16\x04\x16\x04\x16\x06" "D" +
                           "\x19=\x04" "\x16\x08\x01\x03" "\x16\x01\x20\x16\x07";
  const Canvas c = Read(Format::kAvatar, text);
  // In this trace, ab gets 0x1F and blink makes 0x9F. Two lefts put B at column 1. ^V^H to row 3,
  // column 5 (counting from 1) puts Z at (2,4), up puts U at (1,5), and two downs and a right put
  // D at (3,7). Ctrl-Y draws four = signs. The last ^V^H goes to (0,2), and attribute 0x20 clears
  // the rest of row 0. Row 3 is the lowest touched, hence 4 rows.
  ASSERT_EQ(c.rows, 4);
  auto at = [&](int row, int column) { return std::string{static_cast<char>(c.cells[(row * 80 + column) * 2]),
                                                          static_cast<char>(c.cells[(row * 80 + column) * 2 + 1])}; };
  EXPECT_EQ(at(0, 0), "a\x1F");  // ^V^A masks bit 7
  EXPECT_EQ(at(0, 1), "B\x9F");  // two lefts from column 3, blink on
  EXPECT_EQ(at(0, 2), " \x20");  // cleared from column 3 to the end
  EXPECT_EQ(at(0, 79), " \x20");
  EXPECT_EQ(at(2, 4), "Z\x9F");
  EXPECT_EQ(at(1, 5), "U\x9F");
  EXPECT_EQ(at(3, 7), "D\x9F");
  for (int i = 8; i < 12; ++i) EXPECT_EQ(at(3, i), "=\x9F");
  EXPECT_EQ(at(3, 12), " \x07");
}

TEST(FormatDetectTest, SauceThenSignatureThenExtension) {
  const shot::Sauce none{};
  auto sauce = [](uint8_t dataType, uint8_t fileType) {
    return shot::FindSauce(format_test::SauceTail(dataType, fileType, 80, 25, 0));
  };
  const std::string xbin("XBIN\x1A\x50", 6), tundra("\x18TUNDRA24", 9), ice("\x04" "1.4\0\0", 6);
  const struct {
    std::string start;
    shot::Sauce sauce;
    const char* name;
    Format want;
  } kCases[] = {
      {"", none, "ART.ANS", Format::kAnsi},
      {"", none, "art", Format::kAnsi},
      {"", none, "dir.xb/art", Format::kAnsi},
      {"", none, ".bin", Format::kAnsi},
      {"", none, "a/ART.BIN", Format::kBin},
      {"", none, "x.Xb", Format::kXBin},
      {"", none, "x.adf", Format::kArtworx},
      {"", none, "x.IDF", Format::kIceDraw},
      {"", none, "x.tnd", Format::kTundra},
      {"", none, "x.pcb", Format::kPcBoard},
      {"", none, "x.avt", Format::kAvatar},
      {xbin, none, "x.bin", Format::kXBin},
      {tundra, none, "x.ans", Format::kTundra},
      {ice, none, "x", Format::kIceDraw},
      {xbin, sauce(5, 40), "x.xb", Format::kBin},
      {"", sauce(6, 0), "x.ans", Format::kXBin},
      {"", sauce(1, 4), "x", Format::kPcBoard},
      {"", sauce(1, 5), "x", Format::kAvatar},
      {"", sauce(1, 8), "x", Format::kTundra},
      {tundra, sauce(1, 1), "x.tnd", Format::kAnsi},  // the record says ANSi
      {"", sauce(2, 0), "x.adf", Format::kArtworx},   // a bitmap: the record says nothing of these
  };
  // The extension decides only when there is no signature and no telling record. It is read in
  // either case from the last path part, and a name like .bin counts as having none. A signature
  // beats the extension. A record naming a text format beats both, while a bitmap record (type 2)
  // falls back to the extension.
  for (const auto& k : kCases)
    EXPECT_EQ(shot::DetectFormat(k.start, k.sauce, k.name), k.want) << k.name << " " << k.start.size();

  Format f{};
  // Upper and lower case both pass, as ansi and BIN show; an unknown or empty name is refused.
  for (const char* name : {"ansi", "BIN", "xb", "xbin", "adf", "idf", "tnd", "pcb", "avt"})
    EXPECT_TRUE(shot::FormatByName(name, f)) << name;
  EXPECT_FALSE(shot::FormatByName("png", f));
  EXPECT_FALSE(shot::FormatByName("", f));
}

// This builds only the 11-byte XBin header: signature, columns and rows as little-endian words,
// font height and flags. Each case adds whatever body it needs.
std::string XBinHeader(unsigned columns, unsigned rows, uint8_t fontHeight, uint8_t flags) {
  std::string h("XBIN\x1A", 5);
  for (unsigned v : {columns, rows}) h += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  h += static_cast<char>(fontHeight);
  h += static_cast<char>(flags);
  return h;
}

TEST(FormatReadTest, DamagedFilesAreRefusedInOneLine) {
  const std::string dac = format_test::Dac(), font16 = format_test::Font(16, 256);
  // These are 4289 bytes: the version byte, a 192-byte 64-colour palette and a 4096-byte font. The
  // first 4000 bytes stop inside the font.
  const std::string adfHead = std::string(1, '\x01') + std::string(192, '\0') + font16;
  // These are the signature and two zero start coordinates. Cases add the last column and row, so
  // FF FF 00 00 claims columns 0 to 65535, that is 65536.
  const std::string idfHead("\x04" "1.4\0\0\0\0", 8);
  // Each case breaks one rule. 1025 columns is refused even though the whole body follows. In
  // compressed XBin, code 0xC0 is a one-cell run missing its attribute, and 0xC2 is a three-cell
  // run in a two-cell drawing. The font and palette cases are one byte short. A TundraDraw column
  // byte of 0x50 is column 81 counting from 1. An IceDraw file shorter than header, font and
  // palette together (12 + 4096 + 48) is cut short.
  const struct {
    Format format;
    std::string bytes;
    const char* says;
  } kCases[] = {
      {Format::kXBin, XBinHeader(0, 5, 16, 0), "0 columns"},
      {Format::kXBin, XBinHeader(65535, 5, 16, 0), "65535 columns"},
      {Format::kXBin, XBinHeader(1025, 1, 16, 0) + std::string(1025 * 2, 'x'), "1025 columns"},
      {Format::kXBin, XBinHeader(80, 10001, 16, 4) + std::string(100, '\xFF'), "10001 rows"},
      {Format::kXBin, XBinHeader(80, 25, 16, 0) + std::string(80 * 24 * 2, 'x'), "body is cut short"},
      {Format::kXBin, XBinHeader(80, 2, 16, 4) + "\xC0" "a", "compressed data is cut short"},
      {Format::kXBin, XBinHeader(2, 1, 16, 4) + "\xC2" "ab", "runs past"},
      {Format::kXBin, XBinHeader(80, 1, 0, 2), "font height 0"},
      {Format::kXBin, XBinHeader(80, 1, 33, 2), "font height 33"},
      {Format::kXBin, XBinHeader(1, 1, 16, 2) + std::string(4095, 'f'), "font is cut short"},
      {Format::kXBin, XBinHeader(1, 1, 16, 1) + dac.substr(0, 47), "palette is cut short"},
      {Format::kXBin, std::string("XBIN\x1A\x01", 6), "header is cut short"},
      {Format::kXBin, "XBOX" + std::string(20, '\0'), "no XBIN signature"},
      {Format::kBin, std::string(10, 'x') + format_test::SauceTail(5, 0, 0, 0, 0), "0 columns"},
      {Format::kBin, std::string(160 * 2 * 10001, 'x'), "10001 rows"},
      {Format::kArtworx, adfHead.substr(0, 4000), "cut short"},
      {Format::kArtworx, adfHead + std::string(80 * 2 * 10001, 'x'), "10001 rows"},
      {Format::kIceDraw, idfHead + std::string(4, '\xFF') + font16, "cut short"},
      {Format::kIceDraw, idfHead + std::string("\xFF\xFF\0\0", 4) + font16 + dac, "65536 columns"},
      {Format::kIceDraw, std::string("\x04" "1.4\x05\0\0\0\x04\0\0\0", 12) + font16 + dac, "ends (column 4) before"},
      {Format::kIceDraw, idfHead + std::string("\x4F\0\0\0\x01\0\x05", 7) + font16 + dac,
       "run is cut short"},
      {Format::kIceDraw, idfHead + std::string("\0\0\0\0\x01\0\xFF\xFF", 8) + std::string("\x01\0\x11\x27" "ab", 6) + font16 + dac,
       "more than 10000 rows"},
      {Format::kTundra, std::string("\x18TUNDRA24\x01\0\0\0\x01", 14), "cut short"},
      {Format::kTundra, std::string("\x18TUNDRA24\x06X\0\0\0", 14), "cut short"},
      {Format::kTundra, std::string("\x18TUNDRA24\x01\0\0\0\0\0\0\0\x50", 18), "column 81"},
      {Format::kTundra, std::string("\x18TUNDRA24\x01\0\0\x27\x10\0\0\0\0x", 19), "past row 10000"},
      {Format::kTundra, std::string("\x18TUNDRA2", 9), "no TUNDRA24 signature"},
      {Format::kPcBoard, std::string(10000, '\n') + "x", "past row 10000"},
      {Format::kAvatar, std::string(9999, '\n') + "\x16\x04x", "past row 10000"},
      {Format::kAvatar, std::string("ab\x16\x08\x01", 5), "cut short"},
      {Format::kAvatar, std::string("ab\x19x", 4), "cut short"},
      {Format::kAvatar, std::string("ab\x16", 3), "cut short"},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(std::string(shot::FormatName(k.format)) + ": " + k.says);
    const std::string error = Refusal(k.format, k.bytes);
    // The message need only contain the expected words; Refusal has already checked that it is one
    // line and that the canvas is empty.
    EXPECT_NE(error.find(k.says), std::string::npos) << error;
  }
}

}  // namespace
