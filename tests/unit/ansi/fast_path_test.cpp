// Big write calls take shortcuts through common art (runs stored 16 cells at a time, m and C
// sequences read straight from the characters); one character per write call never does. The
// two must leave the same screen, cursor, attribute and interpreter state on any console: narrow
// windows, a cursor outside the window, snow, the monochrome buffer.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ansi/interpreter.h"
#include "bench/art_generator.h"
#include "support/device_fixture.h"
#include "pc/video_bios.h"

namespace {

using support::DevicePc;

struct Console {
  const char* name;
  pc::Adapter adapter;
  bool snow;
  uint8_t left, top, right, bottom;
  uint8_t cursorX, cursorY;  // 0-based, where the output starts
};

const Console kConsoles[] = {
    {"full screen", pc::Adapter::Vga, false, 0, 0, 79, 24, 0, 0},
    {"narrow window", pc::Adapter::Vga, false, 10, 5, 29, 9, 10, 5},
    {"right half", pc::Adapter::Vga, false, 40, 0, 79, 24, 40, 0},
    {"one column", pc::Adapter::Vga, false, 7, 2, 7, 20, 7, 2},
    {"cursor right of the window", pc::Adapter::Vga, false, 10, 5, 29, 9, 60, 7},
    {"cursor below the window", pc::Adapter::Vga, false, 10, 5, 29, 9, 12, 20},
    {"cursor above the window", pc::Adapter::Vga, false, 10, 5, 29, 9, 12, 1},
    {"snow", pc::Adapter::Vga, true, 0, 0, 79, 24, 0, 0},
    {"monochrome", pc::Adapter::Mda, false, 0, 0, 79, 24, 0, 0},
};

struct Result {
  std::string screen;  // the whole visible buffer
  int x, y, attribute;
  bool inSequence;
  int prevChar;
};

Result Show(const Console& setup, std::string_view bytes, bool oneAtATime) {
  DevicePc pc(setup.adapter);
  pc.con.snow = setup.snow;
  kit::SetWindow(pc.con, setup.left + 1, setup.top + 1, setup.right + 1, setup.bottom + 1);
  pc::BiosSetCursor(*pc.m, setup.cursorX, setup.cursorY);
  if (oneAtATime) {
    for (const char c : bytes) ansi::AnsiWrite(pc.con, *pc.device, static_cast<uint8_t>(c));
  } else {
    for (size_t at = 0; at < bytes.size(); at += 4096) pc.Write(bytes.substr(at, 4096));
  }
  uint8_t x = 0, y = 0;
  pc::BiosGetCursor(*pc.m, x, y);
  const ansi::Interpreter& s = pc.device->interpreter;
  return {std::string(reinterpret_cast<const char*>(pc.Cell(1, 1)), pc::kScreenBytes), x, y, pc.con.attribute,
          s.inSequence, s.prevChar};
}

std::vector<std::string> Inputs() {
  std::vector<std::string> in;
  in.push_back(artgen::MakeArt(60000, 31));
  // Art cut into pieces with random bytes between, so the shortcuts start and stop anywhere.
  std::string mixed;
  artgen::Random r{32};
  const std::string art = artgen::MakeArt(60000, 33);
  for (size_t at = 0; at < art.size();) {
    const size_t n = 1 + static_cast<size_t>(r.Below(200));
    mixed += art.substr(at, n);
    for (int k = r.Below(3); k > 0; --k) mixed += static_cast<char>(r.Next());
    at += n;
  }
  in.push_back(mixed);
  // Colours and moves with fields of every length, and runs of every length between them.
  std::string fields;
  while (fields.size() < 60000) {
    fields += "\x1B[";
    for (int f = r.Below(5); f >= 0; --f) {
      fields += std::string(static_cast<size_t>(r.Below(7)), "0123456789"[r.Below(10)]);
      if (f > 0 || r.Chance(10)) fields += ';';
    }
    fields += "mmmCCA"[r.Below(6)];
    fields += std::string(static_cast<size_t>(r.Below(20)), static_cast<char>(0xB0 + r.Below(4)));
    if (r.Chance(8)) fields += "\r\n";
  }
  in.push_back(fields);
  return in;
}

TEST(FastPaths, AgreeWithOneCharacterPerWriteOnEveryConsole) {
  const std::vector<std::string> inputs = Inputs();
  for (const Console& setup : kConsoles) {
    for (size_t k = 0; k < inputs.size(); ++k) {
      const Result fast = Show(setup, inputs[k], false);
      const Result slow = Show(setup, inputs[k], true);
      size_t differ = 0;
      while (differ < fast.screen.size() && fast.screen[differ] == slow.screen[differ]) ++differ;
      EXPECT_EQ(differ, fast.screen.size()) << setup.name << ", input " << k << ": cell " << differ / 2 % 80 + 1
                                            << "," << differ / 160 + 1;
      EXPECT_EQ(fast.x, slow.x) << setup.name << ", input " << k;
      EXPECT_EQ(fast.y, slow.y) << setup.name << ", input " << k;
      EXPECT_EQ(fast.attribute, slow.attribute) << setup.name << ", input " << k;
      EXPECT_EQ(fast.inSequence, slow.inSequence) << setup.name << ", input " << k;
      EXPECT_EQ(fast.prevChar, slow.prevChar) << setup.name << ", input " << k;
    }
  }
}

// With the snow flag on every cell waits for the retrace, on the shortcuts too: at least two
// status-port reads for each glyph.
TEST(FastPaths, SnowStoresWaitForTheRetrace) {
  DevicePc pc;
  pc.con.snow = true;
  const std::string line = "\x1B[1;33mabcdefgh\x1B[2Cijkl\x1B[0;36mmnopqrstuvwx\x1B[40m" + std::string(30, '-') + "\r\n";
  const uint32_t before = pc.m->statusReads;
  pc.Write(line);
  EXPECT_GE(pc.m->statusReads - before, 2u * 54);
  EXPECT_EQ(pc.Cell(1, 1)[0], 'a');
  EXPECT_EQ(pc.Cell(1, 1)[1], 0x0E);
  EXPECT_EQ(pc.Cell(14, 1)[0], 'l');
}

}  // namespace

namespace {

// A row width no real mode has puts a row across the end of the memory the adapter decodes: the
// cells past it wrap to its start, one by one, on the shortcuts as on the one-character path.
TEST(FastPaths, RunsAcrossTheEndOfVideoMemoryWrapAsOneCharacterDoes) {
  struct Row {
    pc::Adapter adapter;
    uint16_t columns;
    uint8_t x, y;
  };
  // Colour: 32 KB, row 81 of 200 columns ends past it. Monochrome: 64 KB, row 163 of 200.
  for (const Row& r : {Row{pc::Adapter::Vga, 200, 150, 81}, Row{pc::Adapter::Mda, 200, 150, 163}}) {
    const std::string bytes = "\x1B[1;36m" + std::string(90, '#') + "\x1B[5C" + std::string(40, '=') + "0123456789abcdef";
    DevicePc fast(r.adapter), slow(r.adapter);
    for (DevicePc* pc : {&fast, &slow}) {
      pc::Poke16(*pc->m, pc::kBdaColumns, r.columns);
      pc->con.windowRight = 254;
      pc->con.windowBottom = 200;
      pc::BiosSetCursor(*pc->m, r.x, r.y);
    }
    fast.Write(bytes);
    for (const char c : bytes) ansi::AnsiWrite(slow.con, *slow.device, static_cast<uint8_t>(c));
    EXPECT_TRUE(fast.m->video == slow.m->video) << static_cast<int>(r.adapter);
    EXPECT_TRUE(fast.m->low == slow.m->low) << static_cast<int>(r.adapter);
  }
}

}  // namespace
