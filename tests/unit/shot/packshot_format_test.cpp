// packshot on the scene's other formats, from the outside: files written by the tests' own
// writer, found by their record, signature or name or named by --format, printed and dumped;
// damaged ones refused in one line with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format_writer.h"
#include "packshot_run.h"
#include "picture_reference.h"

namespace {

using namespace shot_test;
using format_test::Drawing;

class PackshotFormatTest : public PackshotFixture {};

// What --color=never prints for a drawing of letters: each row whole, one line.
std::string Lines(const Drawing& d) {
  std::string out;
  for (int row = 0; row < d.rows; ++row) {
    for (int x = 0; x < d.columns; ++x) out += d.cells[(row * d.columns + x) * 2u];
    out += '\n';
  }
  return out;
}

// The cells a canvas `columns` wide holds for the drawing: rows padded blank (space, 07h).
std::string Padded(const Drawing& d, int columns) {
  std::string out;
  for (int row = 0; row < d.rows; ++row) {
    out += d.cells.substr(row * d.columns * 2u, d.columns * 2u);
    for (int x = d.columns; x < columns; ++x) out += " \x07";
  }
  return out;
}

std::string Rgb(uint32_t v) {
  return std::to_string(v >> 16) + ";" + std::to_string(v >> 8 & 0xFF) + ";" + std::to_string(v & 0xFF);
}

// The SGR of the first cell in 24-bit colour.
std::string FirstSgr(const Drawing& d) {
  uint32_t fg = 0, bg = 0;
  const int a = static_cast<uint8_t>(d.cells[1]);
  auto dac = [&](int i) {
    auto eight = [](int v) { return static_cast<uint32_t>(v << 2 | v >> 4); };
    return eight(d.dac[i * 3]) << 16 | eight(d.dac[i * 3 + 1]) << 8 | eight(d.dac[i * 3 + 2]);
  };
  static constexpr uint32_t kVga[8] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA};
  if (!d.colours.empty()) {
    fg = d.colours[0];
    bg = d.colours[1];
  } else if (!d.dac.empty()) {
    fg = dac(a & 15);
    bg = dac(a >> 4);
  } else {
    fg = kVga[a & 7];
    bg = kVga[a >> 4 & 7];
  }
  return "\x1b[0;38;2;" + Rgb(fg) + ";48;2;" + Rgb(bg) + "m";
}

TEST_F(PackshotFormatTest, EachFormatIsPrintedAndDumped) {
  Drawing wide = format_test::Pattern(120, 3);
  Drawing xbin = format_test::Pattern(96, 4);
  xbin.dac = format_test::Dac();
  xbin.font = format_test::Font(8, 256);
  xbin.fontHeight = 8;
  Drawing eighty = format_test::Pattern(80, 5);
  eighty.dac = format_test::Dac();
  eighty.font = format_test::Font(16, 256);
  Drawing narrow = format_test::Pattern(30, 4);
  Drawing tundra = format_test::Pattern(80, 2);
  for (int i = 0; i < 160; ++i) tundra.colours.insert(tundra.colours.end(), {0x102030u * (i % 5), 0x400000u});
  const struct {
    const char* name;
    std::string bytes;
    const Drawing* drawing;
    int columns;
  } kFiles[] = {
      {"WIDE.BIN", format_test::WriteBin(wide) + format_test::SauceTail(5, 60, 0, 0, 0), &wide, 120},
      {"ART.XB", format_test::WriteXBin(xbin, true), &xbin, 96},
      {"ART.ADF", format_test::WriteArtworx(eighty), &eighty, 80},
      {"ART.IDF", format_test::WriteIceDraw(eighty), &eighty, 80},
      {"ART.TND", format_test::WriteTundra(tundra), &tundra, 80},
      {"ART.PCB", format_test::WritePcBoard(narrow), &narrow, 80},
      {"ART.AVT", format_test::WriteAvatar(narrow), &narrow, 80},
  };
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string path = File(f.name, f.bytes);
    Result r = Shell(Cmd("--color=never '" + path + "'"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, Lines(*f.drawing));
    r = Shell(Cmd("--dump '" + path + "'"));
    EXPECT_EQ(r.status, 0);
    std::string want = Padded(*f.drawing, f.columns);
    // TundraDraw's attributes are the nearest text colours of its own: the characters are compared.
    if (f.drawing == &tundra)
      for (size_t i = 1; i < want.size() && i < r.out.size(); i += 2) want[i] = r.out[i];
    EXPECT_TRUE(r.out == want) << r.out.size();
    // In colour, 24-bit where the terminal takes it: the file's own colours, else the VGA's.
    r = Shell("COLORTERM=truecolor " + Cmd("--color=always '" + path + "'"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, FirstSgr(*f.drawing).size()), FirstSgr(*f.drawing));

    // The picture: the whole width, in the file's font and colours. Line 0 of glyph 'A' is
    // empty in the VGA font and 41h in the tests' fonts: background, then foreground.
    const std::string png = (dir_ / (std::string(f.name) + ".png")).string();
    r = Shell(Cmd("--png '" + png + "' '" + path + "'"));
    ASSERT_EQ(r.status, 0);
    Image image{};
    ASSERT_TRUE(ReadPng(png, image));
    const int lines = f.drawing->font.empty() ? 16 : f.drawing->fontHeight;
    EXPECT_EQ(image.width, f.columns * 8);
    EXPECT_EQ(image.height, f.drawing->rows * lines);
    auto pixel = [&](int x, int y) {
      const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
      return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    };
    const std::string sgr = FirstSgr(*f.drawing);  // the colours of cell 0, as "38;2;R;G;B;48;2;R;G;B"
    EXPECT_NE(sgr.find("48;2;" + Rgb(pixel(0, 0)) + "m"), std::string::npos) << f.name;
    if (!f.drawing->font.empty()) {
      EXPECT_NE(sgr.find("38;2;" + Rgb(pixel(1, 0)) + ";"), std::string::npos) << f.name;
    }
  }
  // A batch reads every format too, and draws each file as the single picture does.
  std::string all;
  for (const auto& f : kFiles) all += " '" + (dir_ / f.name).string() + "'";
  const Result batch = Shell(Cmd("-j 2 --png-dir '" + (dir_ / "batch").string() + "'" + all + " 2>&1"));
  EXPECT_EQ(batch.status, 0) << batch.out;
  for (const auto& f : kFiles) {
    const std::string name = std::string(f.name) + ".png";
    EXPECT_EQ(ReadAll(dir_ / "batch" / name), ReadAll(dir_ / name)) << name;
  }
}

TEST_F(PackshotFormatTest, FormatOptionAndStreams) {
  const Drawing d = format_test::Pattern(160, 2);
  const std::string bin = File("art", format_test::WriteBin(d));
  const std::string want = Lines(d);
  // No record, signature or extension: ANSI, as ever; --format says otherwise.
  EXPECT_NE(Shell(Cmd("--color=never '" + bin + "'")).out, want);
  EXPECT_EQ(Shell(Cmd("--color=never --format bin '" + bin + "'")).out, want);
  EXPECT_EQ(Shell(Cmd("--color=never --format=BIN - < '" + bin + "'")).out, want);
  EXPECT_EQ(Shell("cat '" + bin + "' | " + Cmd("--color=never --format bin -")).out, want);

  // A SAUCE record naming binary text decides whatever the name says, and gives the width.
  const std::string recorded = File("art.ans", format_test::WriteBin(d) + format_test::SauceTail(5, 80, 0, 0, 0));
  EXPECT_EQ(Shell(Cmd("--color=never '" + recorded + "'")).out, want);

  // An XBin is known by its signature whatever its name, from a pipe only by --format.
  Drawing x = format_test::Pattern(10, 2);
  const std::string xb = File("art.txt", format_test::WriteXBin(x, true));
  EXPECT_EQ(Shell(Cmd("--color=never '" + xb + "'")).out, Lines(x));
  EXPECT_EQ(Shell("cat '" + xb + "' | " + Cmd("--color=never --format xb -")).out, Lines(x));
  // --format ansi shows even an XBin on the PC's screen.
  EXPECT_EQ(Shell(Cmd("--format ansi --dump '" + xb + "'")).out.size(), 4003u);

  Result r = Shell(Cmd("--format gif '" + xb + "' 2>&1"));
  EXPECT_EQ(r.status, 2);
  r = Shell(Cmd("--raw '" + xb + "' 2>&1"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("--raw, --newline, --closing and --screen are for ANSI"), std::string::npos) << r.out;
  EXPECT_EQ(Shell(Cmd("--newline=unix '" + xb + "' 2>&1")).status, 2);
}

TEST_F(PackshotFormatTest, DamagedFilesGiveOneLineAndStatusOne) {
  std::string lying("XBIN\x1A\x50\x00\xE8\x03\x10\x00", 11);  // 80 x 1000, no cells behind it
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } kFiles[] = {
      {"LIES.XB", lying + "ab", "XBin body is cut short"},
      {"WIDE.XB", std::string("XBIN\x1A\xFF\xFF\x01\x00\x10\x00", 11), "65535 columns"},
      {"ZERO.BIN", "abcd" + format_test::SauceTail(5, 0, 0, 0, 0), "0 columns"},
      {"CUT.TND", std::string("\x18TUNDRA24\x02X\x00", 12), "cut short"},
      {"FONT.XB", std::string("XBIN\x1A\x01\x00\x01\x00\x28\x02", 11) + std::string(40 * 256, 'f'), "font height 40"},
  };
  for (const auto& f : kFiles) {
    SCOPED_TRACE(f.name);
    const std::string path = File(f.name, f.bytes);
    const Result r = Shell(Cmd("'" + path + "' 2>&1 >/dev/null"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "packshot: " + path + ": " + std::string(r.out.substr(10 + path.size() + 2)));
    EXPECT_NE(r.out.find(f.says), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
  }
  // Past the size limit: refused without being read into memory in full.
  const std::string big = File("BIG.BIN", "");
  std::filesystem::resize_file(big, (32u << 20) + 1);
  const Result r = Shell(Cmd("'" + big + "' 2>&1 >/dev/null"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("larger than 32 MiB"), std::string::npos) << r.out;
}

}  // namespace
