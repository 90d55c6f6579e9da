/*
 * Tests for the terminal renderer. They fill a screen buffer of character and attribute byte
 * pairs, render it to escape-sequence strings, and check several things: full first frames,
 * frame-to-frame diffs, colour mapping at three depths, monochrome renditions, detection of colour
 * depth and dumb terminals, cursor shape and placement, and screens printed as plain lines. A
 * ShownScreen carries what the terminal already shows from one RenderScreen call to the next, so
 * each later call sends only the differences. Tests that check diffs therefore reuse one
 * ShownScreen and call in order.
 */
#include "host/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using host::ColourDepth;
using host::CursorView;
using host::RenderScreen;
using host::ShownScreen;

// The start byte 0x20 is one that LookOfCursor maps to hidden, as the shape table below shows.
constexpr CursorView kHidden{0, 0, 0x20, 0x07};

// Cells are laid out as 80 per row, two bytes each, and start as a space on attribute 0x07.
struct Screen {
  std::array<uint8_t, pc::kScreenBytes> cells;
  Screen() {
    for (int i = 0; i < pc::kScreenBytes; i += 2) {
      cells[i] = 0x20;
      cells[i + 1] = 0x07;
    }
  }
  // Column and row are 1-based. For example, column 10, row 3 gives the byte offset ((2*80)+9)*2 =
  // 338, with the attribute at 339. There is no bounds check.
  void Put(int column, int row, uint8_t ch, uint8_t attribute) {
    cells[((row - 1) * 80 + column - 1) * 2] = ch;
    cells[((row - 1) * 80 + column - 1) * 2 + 1] = attribute;
  }
  // Text does not wrap itself. Past column 80 it simply runs on into the next row's cells.
  void Text(int column, int row, const char* text, uint8_t attribute) {
    for (; *text; ++text) Put(column++, row, static_cast<uint8_t>(*text), attribute);
  }
};

// The ShownScreen is updated in place, so calling this twice on the same screen gives an empty
// string the second time.
std::string Render(const Screen& s, ShownScreen& shown, ColourDepth depth = ColourDepth::k24Bit,
                   const CursorView& cursor = kHidden, bool mono = false) {
  std::string out;
  RenderScreen(s.cells.data(), mono, cursor, depth, shown, out);
  return out;
}

// Expected colour sequences come from the same routine the renderer uses, so the diff tests don't
// hard-code every attribute.
std::string Sgr(uint8_t attribute, ColourDepth depth, bool mono = false) {
  std::string out;
  host::AppendAttributeSgr(attribute, mono, depth, out);
  return out;
}

TEST(Renderer, FirstFrameClearsAndDrawsEverything) {
  Screen s;
  s.Text(1, 1, "Hi", 0x1E);
  ShownScreen shown{};
  const std::string out = Render(s, shown);
  // rfind at position 0 is a prefix test: the first frame must open with a reset and a screen
  // clear.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[1;1H" + Sgr(0x1E, ColourDepth::k24Bit) + "Hi" + Sgr(0x07, ColourDepth::k24Bit)),
            std::string::npos);
  // 2000 glyphs: the two letters and 1998 spaces.
  size_t spaces = 0;
  for (char c : out) spaces += c == ' ';
  // The 80x25 screen has 2000 cells; two hold letters and the rest are spaces.
  EXPECT_EQ(spaces, 1998u);
}

TEST(Renderer, OnlyChangedCellsAreSent) {
  Screen s;
  ShownScreen shown{};
  Render(s, shown);
  EXPECT_EQ(Render(s, shown), "");

  s.Put(10, 3, 'X', 0x07);
  // No SGR is expected here, because the attribute 0x07 left current at the end of the last frame
  // still holds.
  EXPECT_EQ(Render(s, shown), "\x1b[3;10HX");

  // One run with a colour change inside it, then a separate run further on.
  s.Text(5, 7, "abc", 0x07);
  s.Put(7, 7, 'c', 0x4F);
  s.Put(80, 7, 'z', 0x4F);
  // Columns 5 to 7 form one run: a cursor move, "ab" in 0x07, an SGR, then "c". Column 80 needs
  // its own move but no SGR, since 0x4F is still current.
  EXPECT_EQ(Render(s, shown), "\x1b[7;5Hab" + Sgr(0x4F, ColourDepth::k24Bit) + "c\x1b[7;80Hz");

  // An attribute change alone redraws the cell.
  s.Put(10, 3, 'X', 0x70);
  EXPECT_EQ(Render(s, shown), "\x1b[3;10H" + Sgr(0x70, ColourDepth::k24Bit) + "X");

  // A forgotten picture (resize) is drawn whole again.
  shown.valid = false;
  // Clearing valid forces a full redraw: more than 2000 bytes for 2000 glyphs plus the clear.
  EXPECT_GT(Render(s, shown).size(), 2000u);
}

TEST(Renderer, ExactPaletteAt24Bit) {
  const char* rgb[16] = {"0;0;0",     "0;0;170",    "0;170;0",    "0;170;170",
                         "170;0;0",   "170;0;170",  "170;85;0",   "170;170;170",
                         "85;85;85",  "85;85;255",  "85;255;85",  "85;255;255",
                         "255;85;85", "255;85;255", "255;255;85", "255;255;255"};
  for (int c = 0; c < 16; ++c) {
    // The background has only three colour bits, so it is c&7. For example, c=14 gives attribute
    // 0x6E: foreground 255;255;85 on background 170;85;0.
    const uint8_t attribute = static_cast<uint8_t>(c | (c & 7) << 4);
    EXPECT_EQ(Sgr(attribute, ColourDepth::k24Bit),
              std::string("\x1b[0;38;2;") + rgb[c] + ";48;2;" + rgb[c & 7] + "m")
        << c;
  }
}

TEST(Renderer, NearestColoursAt256And16) {
  // Cube and grey ramp entries nearest to the VGA colours.
  const struct {
    int colour, xterm;
  } nearest[] = {{0, 16}, {1, 19}, {6, 130}, {7, 248}, {8, 240}, {9, 63}, {14, 227}, {15, 231}};
  for (const auto& n : nearest)
    EXPECT_EQ(Sgr(static_cast<uint8_t>(n.colour), ColourDepth::k256), "\x1b[0;38;5;" + std::to_string(n.xterm) + ";48;5;16m")
        << n.colour;
  // Attribute 0x61 combines the foreground of colour 1 with the background of colour 6, and they
  // map the same way as in the table above.
  EXPECT_EQ(Sgr(0x61, ColourDepth::k256), "\x1b[0;38;5;19;48;5;130m");

  // At 16 colours, the PC's bit order is turned round (PC 1 becomes ANSI 4, PC 4 becomes ANSI 1),
  // and intensity selects the 90s. For example, foreground 14 gives 93 and background 1 gives 44.
  EXPECT_EQ(Sgr(0x1E, ColourDepth::k16), "\x1b[0;93;44m");   // yellow on blue
  EXPECT_EQ(Sgr(0x46, ColourDepth::k16), "\x1b[0;33;41m");   // brown on red
  EXPECT_EQ(Sgr(0x3C, ColourDepth::k16), "\x1b[0;91;46m");   // light red on cyan
  EXPECT_EQ(Sgr(0x08, ColourDepth::k16), "\x1b[0;90;40m");
}

TEST(Renderer, BlinkAndMonochromeRenditions) {
  // Bit 7 adds ;5 (blink) rather than a bright background.
  EXPECT_EQ(Sgr(0x8F, ColourDepth::k16), "\x1b[0;97;40;5m");
  EXPECT_EQ(Sgr(0xF0, ColourDepth::k16), "\x1b[0;30;47;5m");  // bit 7 blinks, background stays 7
  // Mode 7: normal, bright, underline, inverse, invisible.
  EXPECT_EQ(Sgr(0x07, ColourDepth::k16, true), "\x1b[0;37;40m");
  EXPECT_EQ(Sgr(0x0F, ColourDepth::k16, true), "\x1b[0;97;40m");
  EXPECT_EQ(Sgr(0x01, ColourDepth::k16, true), "\x1b[0;37;40;4m");
  EXPECT_EQ(Sgr(0x70, ColourDepth::k16, true), "\x1b[0;30;47m");
  EXPECT_EQ(Sgr(0x00, ColourDepth::k16, true), "\x1b[0;30;40m");
  EXPECT_EQ(Sgr(0x87, ColourDepth::k16, true), "\x1b[0;37;40;5m");
}

TEST(Renderer, ColourDepthFromTheEnvironment) {
  const struct {
    const char *term, *colorterm, *tmux;
    ColourDepth depth;
  } cases[] = {
      {"xterm", "truecolor", nullptr, ColourDepth::k24Bit},
      {"xterm", "24bit", nullptr, ColourDepth::k24Bit},
      {"xterm-256color", nullptr, nullptr, ColourDepth::k256},
      {"xterm-256color", "truecolor", nullptr, ColourDepth::k24Bit},
      {"xterm-256color", nullptr, "/tmp/tmux-0/default,1,0", ColourDepth::k24Bit},
      {"tmux-256color", nullptr, nullptr, ColourDepth::k24Bit},
      {"screen", nullptr, nullptr, ColourDepth::k16},
      {"screen-256color", nullptr, nullptr, ColourDepth::k256},
      {"xterm", nullptr, "/tmp/tmux-0/default,1,0", ColourDepth::k24Bit},
      {"rxvt-unicode-256color", nullptr, nullptr, ColourDepth::k256},
      {"xterm", nullptr, "", ColourDepth::k16},
      {"xterm", "yes", nullptr, ColourDepth::k16},
      {"linux", nullptr, nullptr, ColourDepth::k16},
      {nullptr, nullptr, nullptr, ColourDepth::k16},
  };
  // The cases pin these rules. COLORTERM of truecolor or 24bit gives 24-bit, but other values such
  // as "yes" do not. A TERM with 256color gives 256. A TERM starting with tmux gives 24-bit. A
  // non-empty TMUX gives 24-bit, but an empty one does not.
  for (const auto& c : cases)
    EXPECT_EQ(host::ColourDepthFor(c.term, c.colorterm, c.tmux), c.depth)
        << (c.term ? c.term : "(none)") << " " << (c.colorterm ? c.colorterm : "");
}

TEST(Renderer, DumbTerminalsFromTerm) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"})
    EXPECT_TRUE(host::DumbTerminal(term)) << (term ? term : "(unset)");
  // "dumber" is not dumb, so only an exact match counts.
  for (const char* term : {"xterm", "linux", "vt100", "tmux-256color", "dumber"}) EXPECT_FALSE(host::DumbTerminal(term)) << term;
}

// Every ESC in the output must open one of the renderer's own CSI sequences, and everything
// else must be UTF-8 text without control characters (C0, DEL or C1).
void ExpectNoRawControls(const std::string& out) {
  size_t i = 0;
  while (i < out.size()) {
    const uint8_t b = static_cast<uint8_t>(out[i]);
    if (b == 0x1B) {
      ASSERT_LT(i + 1, out.size());
      ASSERT_EQ(out[i + 1], '[') << "at " << i;
      i += 2;
      // A space is allowed as a parameter byte because the cursor-shape sequence is written as "4
      // q".
      while (i < out.size() && (std::isdigit(static_cast<unsigned char>(out[i])) || out[i] == ';' ||
                                out[i] == '?' || out[i] == ' '))
        ++i;
      ASSERT_LT(i, out.size());
      // The allowed final bytes cover cursor moves, clearing, SGR, cursor shape, and hiding or
      // showing the cursor.
      ASSERT_TRUE(std::strchr("HJmqlh", out[i]) != nullptr) << "final " << out[i];
      ++i;
      continue;
    }
    ASSERT_FALSE(b < 0x20 || b == 0x7F) << "raw control byte " << int(b) << " at " << i;
    // UTF-8: work out the code point and check it is no C1 control.
    char32_t u = b;
    int more = 0;
    // The lead byte sets the length, and the mask keeps its payload bits. For example, C2 A2 gives
    // (2<<6)|0x22 = 0xA2, which passes, while C2 80 to C2 9F would fail the C1 check.
    if (b >= 0xF0) { u = b & 7; more = 3; }
    else if (b >= 0xE0) { u = b & 15; more = 2; }
    else if (b >= 0xC0) { u = b & 31; more = 1; }
    else ASSERT_LT(b, 0x80) << "stray continuation byte at " << i;
    ++i;
    for (int k = 0; k < more; ++k, ++i) {
      ASSERT_LT(i, out.size());
      ASSERT_EQ(static_cast<uint8_t>(out[i]) & 0xC0, 0x80);
      u = u << 6 | (static_cast<uint8_t>(out[i]) & 0x3F);
    }
    ASSERT_FALSE(u >= 0x80 && u < 0xA0) << "C1 control at " << i;
  }
}

TEST(Renderer, ContentBytesNeverReachTheTerminalRaw) {
  Screen s;
  for (int i = 0; i < 2000; ++i) {
    // Every fifth cell is ESC, and the rest cycle through every C0 byte. The attributes vary with
    // i*7, truncated to a byte.
    s.cells[i * 2] = (i % 5 == 0) ? 0x1B : static_cast<uint8_t>(i % 32);
    s.cells[i * 2 + 1] = static_cast<uint8_t>(i * 7);
  }
  s.Put(1, 2, 0x7F, 0x07);
  s.Put(2, 2, 0x9B, 0x07);  // would be CSI as a raw 8-bit byte
  s.Put(3, 2, 0xFF, 0x07);
  for (ColourDepth depth : {ColourDepth::k16, ColourDepth::k256, ColourDepth::k24Bit}) {
    ShownScreen shown{};
    // The cursor is visible here, so its sequences pass the same check.
    const std::string out = Render(s, shown, depth, CursorView{4, 5, 6, 7});
    ExpectNoRawControls(out);
    EXPECT_NE(out.find("\xe2\x86\x90"), std::string::npos);  // 1Bh as its arrow
    EXPECT_NE(out.find("\xe2\x8c\x82"), std::string::npos);  // 7Fh as the house
    EXPECT_NE(out.find("\xc2\xa2"), std::string::npos);      // 9Bh as the cent sign
    EXPECT_NE(out.find("\xc2\xa0"), std::string::npos);      // FFh as no-break space
  }
}

TEST(Renderer, CursorShapeAndPlace) {
  const struct {
    uint8_t start, end;
    host::CursorLook look;
  } shapes[] = {
      {6, 7, host::kCursorUnderline},  {12, 13, host::kCursorUnderline}, {7, 7, host::kCursorUnderline},
      {4, 7, host::kCursorBlock},      {8, 13, host::kCursorBlock},      {0, 7, host::kCursorBlock},
      {14, 0, host::kCursorHidden},    {0x20, 7, host::kCursorHidden},   {0x26, 7, host::kCursorHidden},
  };
  for (const auto& s : shapes)
    EXPECT_EQ(host::LookOfCursor(s.start, s.end), s.look) << int(s.start) << "," << int(s.end);

  Screen s;
  ShownScreen shown{};
  Render(s, shown);
  // This is 0-based column 9 and row 4, drawn at 5;10. Shape 6..7 is an underline, sent as "4 q",
  // then the cursor is shown.
  EXPECT_EQ(Render(s, shown, ColourDepth::k24Bit, CursorView{9, 4, 6, 7}), "\x1b[5;10H\x1b[4 q\x1b[?25h");
  EXPECT_EQ(Render(s, shown, ColourDepth::k24Bit, CursorView{9, 4, 6, 7}), "");
  // Because the cursor is already visible, only the move and the new block shape are sent.
  EXPECT_EQ(Render(s, shown, ColourDepth::k24Bit, CursorView{0, 0, 4, 7}), "\x1b[1;1H\x1b[2 q");
  // A hidden cursor gets no move, only ?25l.
  EXPECT_EQ(Render(s, shown, ColourDepth::k24Bit, CursorView{0, 0, 14, 0}), "\x1b[?25l");
  // Drawing moves the terminal's cursor, so it is put back afterwards.
  s.Put(3, 3, 'q', 0x07);
  // Shape and visibility are sent again because the previous frame hid the cursor.
  EXPECT_EQ(Render(s, shown, ColourDepth::k24Bit, CursorView{0, 0, 6, 7}),
            "\x1b[3;3Hq\x1b[1;1H\x1b[4 q\x1b[?25h");
}

TEST(Renderer, RowsAsLinesForTheShell) {
  Screen s;
  s.Text(1, 1, "Page one", 0x0E);
  s.Put(1, 3, '^', 0x07);
  s.Put(2, 3, 'C', 0x07);
  s.Put(70, 5, ' ', 0x10);  // a blank cell on blue is something
  std::string out;
  host::RenderRowsAsLines(s.cells.data(), false, 4, 80, ColourDepth::k16, out);
  // Row 2 is blank and gives a bare line. Row 4 is blank and at the end, so it is dropped.
  EXPECT_EQ(out, "\x1b[0;93;40mPage one\x1b[0m\r\n\r\n\x1b[0;37;40m^C\x1b[0m\r\n");

  out.clear();
  host::RenderRowsAsLines(s.cells.data(), false, 5, 80, ColourDepth::k16, out);
  // Row 4 is blank but lies before row 5, so it stays as an empty line. Row 5 is printed up to its
  // last non-blank cell: 69 spaces in 0x07, then the blue space.
  EXPECT_NE(out.find("\r\n\x1b[0;37;40m" + std::string(69, ' ') + "\x1b[0;30;44m \x1b[0m\r\n"),
            std::string::npos);

  out.clear();
  Screen blank;
  host::RenderRowsAsLines(blank.cells.data(), false, 25, 80, ColourDepth::k16, out);
  EXPECT_EQ(out, "");
}

TEST(Renderer, RowsAsLinesCutToANarrowTerminal) {
  Screen s;
  s.Text(1, 1, std::string(80, 'x').c_str(), 0x07);
  s.Text(1, 2, "short", 0x07);
  std::string out;
  host::RenderRowsAsLines(s.cells.data(), false, 2, 60, ColourDepth::k16, out);
  // A width of 60 cuts the row after 60 cells. A shorter row is left as it is.
  EXPECT_EQ(out, "\x1b[0;37;40m" + std::string(60, 'x') + "\x1b[0m\r\n\x1b[0;37;40mshort\x1b[0m\r\n");
}

}  // namespace
