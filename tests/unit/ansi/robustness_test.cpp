// Hostile input through the device: random bytes, mutated art, NUL and ESC runs, parameter lists
// of thousands of digits, on every adapter and in a narrow window. Run under AddressSanitizer and
// UBSan by the sanitizer build; here the test itself checks that nothing outside the window's
// cells changes, the cursor never leaves the window and interrupts always come back on.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ansi/cell_output.h"
#include "bench/art_generator.h"
#include "support/device_fixture.h"

namespace {

using support::DevicePc;

struct Input {
  const char* name;
  std::string bytes;
};

std::string RandomBytes(size_t n, uint64_t seed) {
  artgen::Random r{seed};
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(r.Next());
  return out;
}

// Art with bytes flipped, dropped, doubled and sprinkled with sequence characters.
std::string Mutated(std::string art, uint64_t seed) {
  artgen::Random r{seed};
  static constexpr char kSpice[] = {'\x1B', '[', ';', '0', '9', 'm', 'H', '\r', '\n', '\b', '\x0C', '?'};
  std::string out;
  out.reserve(art.size());
  for (const char c : art) {
    const int roll = r.Below(100);
    if (roll < 2) continue;
    if (roll < 4) {
      out += static_cast<char>(r.Next());
    } else if (roll < 6) {
      out += kSpice[r.Below(sizeof kSpice)];
    } else if (roll < 7) {
      out += c;
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<Input> Inputs() {
  std::vector<Input> in;
  in.push_back({"random", RandomBytes(1 << 20, 1)});
  in.push_back({"mutated art", Mutated(artgen::MakeArt(1 << 20, 2), 3)});
  in.push_back({"NULs", std::string(20000, '\0')});
  in.push_back({"ESC run", std::string(20000, '\x1B')});
  std::string escBrackets;
  for (int i = 0; i < 5000; ++i) escBrackets += "\x1B[";
  in.push_back({"ESC [ runs", escBrackets});
  in.push_back({"thousands of digits", "\x1B[" + std::string(5000, '9') + "m\x1B[" + std::string(3000, '7') + ";" +
                                           std::string(3000, '1') + "H"});
  std::string fields = "\x1B[";
  for (int i = 0; i < 2000; ++i) fields += std::to_string(i * 7919 % 100000) + ";";
  in.push_back({"long field lists", fields + "m"});
  std::string finals;
  for (const char f : std::string("ABCDFHJKmsu")) {
    for (const char* n : {"", "0", "1", "255", "256", "65535", "32768", "99999999999", ";", "2;", "1;1"}) {
      finals += "\x1B[";
      finals += n;
      finals += f;
      finals += "x\b\r\n\x0C";
    }
  }
  in.push_back({"every final with edge values", finals});
  return in;
}

// Window, cursor and memory outside the window checked after every chunk.
void RunAndCheck(DevicePc& pc, const std::string& bytes, size_t chunk) {
  pc::Machine& m = *pc.m;
  const std::array<uint8_t, 0x10000> videoBefore = m.video;
  const std::array<uint8_t, 0x500> lowBefore = m.low;
  const uint16_t segmentStart = pc::VideoMode(m) == 7 ? 0 : 0x8000;
  const kit::Console& con = pc.con;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    pc.Write(std::string_view(bytes).substr(at, chunk));
    uint16_t x = 0, y = 0;
    ansi::GetCursor(pc.con, x, y);
    ASSERT_GE(x, con.windowLeft);
    ASSERT_LE(x, con.windowRight);
    ASSERT_GE(y, con.windowTop);
    ASSERT_LE(y, con.windowBottom);
    ASSERT_FALSE(m.interruptsOff);
  }
  for (size_t i = 0; i < m.video.size(); ++i) {
    const bool inScreen = i >= segmentStart && i < segmentStart + 4000u;
    const size_t cell = (i - segmentStart) / 2;
    const bool inWindow = inScreen && cell % 80 >= con.windowLeft && cell % 80 <= con.windowRight &&
                          cell / 80 >= con.windowTop && cell / 80 <= con.windowBottom;
    if (!inWindow) {
      ASSERT_EQ(m.video[i], videoBefore[i]) << "video byte " << std::hex << i;
    }
  }
  for (size_t i = 0; i < m.low.size(); ++i)
    if (i != pc::kBdaCursorPos && i != pc::kBdaCursorPos + 1) {
      ASSERT_EQ(m.low[i], lowBefore[i]) << "BDA " << i;
    }
}

TEST(Robustness, AnyBytesOnEveryAdapter) {
  for (const Input& input : Inputs()) {
    for (const pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Mda, pc::Adapter::Cga}) {
      SCOPED_TRACE(std::string(input.name) + " adapter " + std::to_string(static_cast<int>(adapter)));
      DevicePc pc(adapter);
      // The snow path polls the port for every cell; a slice of the input is enough there.
      const std::string bytes = adapter == pc::Adapter::Cga ? input.bytes.substr(0, 30000) : input.bytes;
      RunAndCheck(pc, bytes, 4093);
    }
  }
}

TEST(Robustness, AnyBytesInANarrowWindow) {
  for (const Input& input : Inputs()) {
    SCOPED_TRACE(input.name);
    DevicePc pc;
    kit::SetWindow(pc.con, 6, 4, 45, 13);
    ansi::SetCursor(pc.con, 5, 3);
    RunAndCheck(pc, input.bytes.substr(0, 200000), 1);
  }
}

}  // namespace

namespace {

// The stream hands runs of plain glyphs over together; the screen must be what one InterpretChar
// per character gives, on every adapter (the snow path included) and in a narrow window.
TEST(Robustness, GlyphRunsEqualOneCallPerCharacter) {
  for (const Input& input : Inputs()) {
    for (const pc::Adapter adapter : {pc::Adapter::Vga, pc::Adapter::Mda, pc::Adapter::Cga}) {
      for (const bool narrow : {false, true}) {
        SCOPED_TRACE(std::string(input.name) + " adapter " + std::to_string(static_cast<int>(adapter)) +
                     (narrow ? " narrow" : ""));
        DevicePc streamed(adapter), single(adapter);
        for (DevicePc* pc : {&streamed, &single}) {
          if (!narrow) continue;
          kit::SetWindow(pc->con, 4, 5, 51, 21);
          ansi::SetCursor(pc->con, 3, 4);
        }
        const std::string bytes = input.bytes.substr(0, adapter == pc::Adapter::Cga ? 20000 : 300000);
        streamed.Write(bytes);
        for (const char c : bytes) ansi::InterpretChar(single.con, single.device->interpreter, static_cast<uint8_t>(c));
        ASSERT_TRUE(streamed.m->video == single.m->video);
        ASSERT_TRUE(streamed.m->low == single.m->low);
        ASSERT_EQ(streamed.con.attribute, single.con.attribute);
        ASSERT_EQ(streamed.device->interpreter.prevChar, single.device->interpreter.prevChar);
        ASSERT_EQ(streamed.device->interpreter.inSequence, single.device->interpreter.inSequence);
      }
    }
  }
}

}  // namespace
