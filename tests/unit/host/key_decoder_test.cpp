#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using host::FeedKeyBytes;
using host::FlushKeys;
using host::InputEvent;
using host::KeyDecoder;
using host::MouseReport;

constexpr uint16_t kBreak = 0xFFFF;  // stands for a Ctrl-Break event in the expectations

std::vector<uint16_t> Words(const std::vector<InputEvent>& events) {
  std::vector<uint16_t> words;
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::kKey) words.push_back(e.word);
    if (e.kind == InputEvent::kBreak) words.push_back(kBreak);
  }
  return words;
}

void Feed(KeyDecoder& d, const std::string& bytes, uint64_t ms, std::vector<InputEvent>& out) {
  FeedKeyBytes(d, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ms, out);
}

// All bytes arrive at once; then the terminal falls silent.
std::vector<uint16_t> Decode(const std::string& bytes) {
  KeyDecoder d{};
  std::vector<InputEvent> out;
  Feed(d, bytes, 1000, out);
  FlushKeys(d, 5000, out);
  EXPECT_EQ(host::KeyDeadline(d), 0u) << "decoder left waiting";
  return Words(out);
}

std::string Hex(const std::vector<uint16_t>& words) {
  std::string s;
  char buf[8];
  for (uint16_t w : words) {
    std::snprintf(buf, sizeof buf, "%04X ", w);
    s += buf;
  }
  return s;
}

std::string Printable(const std::string& bytes) {
  std::string s;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      s += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    }
  }
  return s;
}

struct Row {
  std::string bytes;
  std::vector<uint16_t> words;
};

// Keys that come with the xterm modifier parameter: the plain form, the form with a modifier
// (%d), and the PC's words plain, with Shift, Ctrl and Alt.
struct ModifiedKey {
  const char* plain;
  const char* modified;
  uint16_t words[4];
};

const ModifiedKey kModifiedKeys[] = {
    {"\x1bOP", "\x1b[1;%dP", {0x3B00, 0x5400, 0x5E00, 0x6800}},     // F1
    {"\x1bOQ", "\x1b[1;%dQ", {0x3C00, 0x5500, 0x5F00, 0x6900}},     // F2
    {"\x1bOR", "\x1b[1;%dR", {0x3D00, 0x5600, 0x6000, 0x6A00}},     // F3
    {"\x1bOS", "\x1b[1;%dS", {0x3E00, 0x5700, 0x6100, 0x6B00}},     // F4
    {"\x1b[15~", "\x1b[15;%d~", {0x3F00, 0x5800, 0x6200, 0x6C00}},  // F5
    {"\x1b[17~", "\x1b[17;%d~", {0x4000, 0x5900, 0x6300, 0x6D00}},  // F6
    {"\x1b[18~", "\x1b[18;%d~", {0x4100, 0x5A00, 0x6400, 0x6E00}},  // F7
    {"\x1b[19~", "\x1b[19;%d~", {0x4200, 0x5B00, 0x6500, 0x6F00}},  // F8
    {"\x1b[20~", "\x1b[20;%d~", {0x4300, 0x5C00, 0x6600, 0x7000}},  // F9
    {"\x1b[21~", "\x1b[21;%d~", {0x4400, 0x5D00, 0x6700, 0x7100}},  // F10
    {"\x1b[23~", "\x1b[23;%d~", {0x8500, 0x8700, 0x8900, 0x8B00}},  // F11
    {"\x1b[24~", "\x1b[24;%d~", {0x8600, 0x8800, 0x8A00, 0x8C00}},  // F12
    {"\x1b[A", "\x1b[1;%dA", {0x4800, 0x4800, 0x8D00, 0x9800}},     // Up
    {"\x1b[B", "\x1b[1;%dB", {0x5000, 0x5000, 0x9100, 0xA000}},     // Down
    {"\x1b[C", "\x1b[1;%dC", {0x4D00, 0x4D00, 0x7400, 0x9D00}},     // Right
    {"\x1b[D", "\x1b[1;%dD", {0x4B00, 0x4B00, 0x7300, 0x9B00}},     // Left
    {"\x1b[H", "\x1b[1;%dH", {0x4700, 0x4700, 0x7700, 0x9700}},     // Home
    {"\x1b[F", "\x1b[1;%dF", {0x4F00, 0x4F00, 0x7500, 0x9F00}},     // End
    {"\x1b[2~", "\x1b[2;%d~", {0x5200, 0x5200, 0x9200, 0xA200}},    // Insert
    {"\x1b[3~", "\x1b[3;%d~", {0x5300, 0x5300, 0x9300, 0xA300}},    // Delete
    {"\x1b[5~", "\x1b[5;%d~", {0x4900, 0x4900, 0x8400, 0x9900}},    // PgUp
    {"\x1b[6~", "\x1b[6;%d~", {0x5100, 0x5100, 0x7600, 0xA100}},    // PgDn
};

const Row kRows[] = {
    // Other spellings of the same keys.
    {"\x1bOA", {0x4800}},
    {"\x1bOD", {0x4B00}},
    {"\x1bOH", {0x4700}},
    {"\x1bOF", {0x4F00}},
    {"\x1b[1~", {0x4700}},
    {"\x1b[4~", {0x4F00}},
    {"\x1b[7~", {0x4700}},
    {"\x1b[8~", {0x4F00}},
    {"\x1b[11~", {0x3B00}},
    {"\x1b[14~", {0x3E00}},
    {"\x1b[[A", {0x3B00}},
    {"\x1b[[E", {0x3F00}},
    {"\x1bO5P", {0x5E00}},
    {"\x1b[1;5~", {0x7700}},  // Ctrl-Home by number
    {"\x1b\x1b[A", {0x9800}},  // ESC prefix before a sequence: Alt
    {"\x1b\x1bOP", {0x6800}},
    {"\x1b[1;7C", {0x9D00}},   // Ctrl-Alt: Alt wins
    {"\x1b[1;6D", {0x7300}},   // Ctrl-Shift: Ctrl wins
    {"\x1b[1;8P", {0x6800}},
    {"\x1b[1;4B", {0xA000}},
    {"\x1b[Z", {0x0F00}},      // Shift-Tab
    // Keys that type a character.
    {"\r", {0x1C0D}},
    {"\x7f", {0x0E08}},
    {"\x08", {0x0E08}},
    {"\t", {0x0F09}},
    {"\x1b", {0x011B}},
    {"\x1b\x1b", {0x011B, 0x011B}},
    {"\x03", {kBreak}},
    {std::string(1, '\0'), {0x0300}},
    {"\x01", {0x1E01}},
    {"\x0b", {0x250B}},
    {"\x11", {0x1011}},
    {"\x1a", {0x2C1A}},
    {"a", {0x1E61}},
    {"A", {0x1E41}},
    {"z", {0x2C7A}},
    {"1", {0x0231}},
    {"!", {0x0221}},
    {" ", {0x3920}},
    {"~", {0x297E}},
    {"ab\x1b[Ac", {0x1E61, 0x3062, 0x4800, 0x2E63}},
    // Alt with letters and digits.
    {"\x1b" "a", {0x1E00}},
    {"\x1b" "A", {0x1E00}},
    {"\x1b" "d", {0x2000}},
    {"\x1bq", {0x1000}},
    {"\x1bp", {0x1900}},
    {"\x1bl", {0x2600}},
    {"\x1bm", {0x3200}},
    {"\x1bz", {0x2C00}},
    {"\x1b" "1", {0x7800}},
    {"\x1b" "9", {0x8000}},
    {"\x1b" "0", {0x8100}},
    {"\x1b-", {0x8200}},
    {"\x1b=", {0x8300}},
    {"\x1b\x7f", {0x0E00}},
    {"\x1b\r", {0x1C00}},
    {"\x1b\x03", {0x011B, kBreak}},  // Escape, then Ctrl-C
    // Characters beyond ASCII become their PC byte with no scan code.
    {"\xc3\xa9", {0x0082}},            // e acute
    {"\xc3\xbc", {0x0081}},            // u umlaut
    {"\xe2\x96\x88", {0x00DB}},        // full block
    {"\xc2\xa0", {0x00FF}},            // no-break space
    {"\xce\xb1", {0x00E0}},            // alpha
    {"\xe2\x82\xac", {}},              // euro sign: the PC has none
    {"\xf0\x9f\x98\x80", {}},          // emoji
    {"\xc3(", {0x0A28}},               // broken: the lead goes, the next byte counts
    {"\xc0\xaf", {}},                  // overlong
    {"\xe0\x80\xaf", {}},
    {"\xed\xa0\x80", {}},              // surrogate
    {"\xff\x80", {}},
    {"\x1b\xc3\xa9", {}},              // Alt with e acute: no such key
    // Unknown and broken sequences go whole.
    {"\x1b[99~", {}},
    {"\x1b[?1;2c", {}},
    {"\x1b[200~x", {0x2D78}},
    {"\x1b[1;9A", {}},
    {"\x1b[1;2;3A", {}},
    {"\x1b[>0;276;0c", {}},
    {"\x1b[12;5y", {}},
    {"\x1b[E", {}},
    {"\x1bOx", {}},
    {"\x1b[" + std::string(60, '1') + "~q", {0x1071}},
    {"\x1b[1;5\r", {0x1C0D}},          // a control byte breaks the sequence and still counts
    {"\x1b[1;5\x1b[B", {0x5000}},
    {"\x1b,", {}},
    {"\x1b[<0;10;5M\x1b[<0;10;5m", {}},  // mouse reports are no keys
    {"\x1b[M !!", {}},
};

TEST(KeyDecoder, EveryKeyGivesThePcWord) {
  std::vector<Row> rows(std::begin(kRows), std::end(kRows));
  const int modifiers[4] = {1, 2, 5, 3};  // plain, Shift, Ctrl, Alt
  for (const ModifiedKey& key : kModifiedKeys) {
    rows.push_back(Row{key.plain, {key.words[0]}});
    for (int i = 0; i < 4; ++i) {
      char bytes[32];
      std::snprintf(bytes, sizeof bytes, key.modified, modifiers[i]);
      rows.push_back(Row{bytes, {key.words[i]}});
    }
  }
  for (const Row& row : rows)
    EXPECT_EQ(Hex(Decode(row.bytes)), Hex(row.words)) << Printable(row.bytes);
}

TEST(KeyDecoder, SequenceSplitAcrossReads) {
  const std::string whole[] = {"\x1b[1;5D", "\x1b[15;2~", "\x1bOP", "\xe2\x96\x88", "\x1b\x1b[A"};
  const uint16_t word[] = {0x7300, 0x5800, 0x3B00, 0x00DB, 0x9800};
  for (size_t k = 0; k < std::size(whole); ++k) {
    for (size_t cut = 1; cut < whole[k].size(); ++cut) {
      KeyDecoder d{};
      std::vector<InputEvent> out;
      Feed(d, whole[k].substr(0, cut), 100, out);
      EXPECT_TRUE(out.empty());
      Feed(d, whole[k].substr(cut), 110, out);  // 10 ms later
      EXPECT_EQ(Hex(Words(out)), Hex({word[k]})) << Printable(whole[k]) << " cut at " << cut;
    }
  }
}

TEST(KeyDecoder, LoneEscapeAfterSilence) {
  KeyDecoder d{};
  std::vector<InputEvent> out;
  Feed(d, "\x1b", 100, out);
  EXPECT_EQ(host::KeyDeadline(d), 125u);
  FlushKeys(d, 124, out);
  EXPECT_TRUE(out.empty());
  FlushKeys(d, 125, out);
  EXPECT_EQ(Hex(Words(out)), Hex({0x011B}));
  EXPECT_EQ(host::KeyDeadline(d), 0u);
}

TEST(KeyDecoder, EscapeThenLetterIsAltOnlyWithinTheWindow) {
  KeyDecoder d{};
  std::vector<InputEvent> out;
  Feed(d, "\x1b", 100, out);
  Feed(d, "x", 120, out);
  EXPECT_EQ(Hex(Words(out)), Hex({0x2D00}));

  out.clear();
  Feed(d, "\x1b", 200, out);
  Feed(d, "x", 230, out);  // the pause made the Escape a key of its own
  EXPECT_EQ(Hex(Words(out)), Hex({0x011B, 0x2D78}));
}

TEST(KeyDecoder, StalledSequenceIsDroppedAndTheDecoderRecovers) {
  KeyDecoder d{};
  std::vector<InputEvent> out;
  Feed(d, "\x1b[1;5", 100, out);
  FlushKeys(d, 150, out);
  EXPECT_NE(host::KeyDeadline(d), 0u);
  FlushKeys(d, 100 + host::kStalledSequenceMs, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(host::KeyDeadline(d), 0u);
  Feed(d, "\x1b[B", 300, out);
  EXPECT_EQ(Hex(Words(out)), Hex({0x5000}));

  // ESC [ alone (Alt-[) and ESC O alone (Alt-Shift-O) are keys after all.
  out.clear();
  Feed(d, "\x1b[", 400, out);
  FlushKeys(d, 1000, out);
  Feed(d, "\x1bO", 2000, out);
  FlushKeys(d, 3000, out);
  EXPECT_EQ(Hex(Words(out)), Hex({0x1A00, 0x1800}));
}

TEST(KeyDecoder, MouseReports) {
  struct MouseRow {
    std::string bytes;
    MouseReport::Kind kind;
    int button, column, row;
  };
  const MouseRow rows[] = {
      {"\x1b[<0;10;5M", MouseReport::kPress, 0, 10, 5},
      {"\x1b[<0;10;5m", MouseReport::kRelease, 0, 10, 5},
      {"\x1b[<2;80;25M", MouseReport::kPress, 2, 80, 25},
      {"\x1b[<35;11;6M", MouseReport::kMove, 3, 11, 6},
      {"\x1b[<32;120;40M", MouseReport::kMove, 0, 120, 40},
      {"\x1b[<16;3;4M", MouseReport::kPress, 0, 3, 4},  // with Ctrl held
      {"\x1b[M !!", MouseReport::kPress, 0, 1, 1},      // X10 form
      {"\x1b[M#*%", MouseReport::kRelease, 3, 10, 5},
      {"\x1b[MC!!", MouseReport::kMove, 3, 1, 1},
  };
  for (const MouseRow& r : rows) {
    KeyDecoder d{};
    std::vector<InputEvent> out;
    Feed(d, r.bytes, 0, out);
    ASSERT_EQ(out.size(), 1u) << Printable(r.bytes);
    EXPECT_EQ(out[0].kind, InputEvent::kMouse);
    EXPECT_EQ(out[0].mouse.kind, r.kind) << Printable(r.bytes);
    EXPECT_EQ(out[0].mouse.button, r.button) << Printable(r.bytes);
    EXPECT_EQ(out[0].mouse.column, r.column) << Printable(r.bytes);
    EXPECT_EQ(out[0].mouse.row, r.row) << Printable(r.bytes);
  }
  // Wheels, extra buttons and malformed reports give nothing, and eat nothing after them.
  for (const std::string bytes : {"\x1b[<64;1;1M", "\x1b[<65;1;1M", "\x1b[<128;1;1M",
                                  "\x1b[<0;1M", "\x1b[<0;0;0M", "\x1b[<0;1;1;1M"}) {
    KeyDecoder d{};
    std::vector<InputEvent> out;
    Feed(d, bytes + "k", 0, out);
    EXPECT_EQ(Hex(Words(out)), Hex({0x256B})) << Printable(bytes);
    EXPECT_EQ(out.size(), 1u) << Printable(bytes);
  }
}

// Whatever arrives, the decoder neither faults nor stays stuck, and a key after a pause counts.
TEST(KeyDecoder, ArbitraryBytes) {
  std::mt19937 random(7);
  const std::string pieces[] = {"\x1b", "[", "O", "<", ";", "1", "5", "~", "M", "\xc3", "\xe2", "\x80"};
  for (int round = 0; round < 200; ++round) {
    KeyDecoder d{};
    std::vector<InputEvent> out;
    uint64_t now = 0;
    for (int chunk = 0; chunk < 50; ++chunk) {
      std::string bytes;
      const int n = static_cast<int>(random() % 16);
      for (int i = 0; i < n; ++i)
        bytes += random() % 2 ? pieces[random() % std::size(pieces)] : std::string(1, static_cast<char>(random()));
      now += random() % 40;
      Feed(d, bytes, now, out);
    }
    FlushKeys(d, now + 1000, out);
    EXPECT_EQ(host::KeyDeadline(d), 0u);
    out.clear();
    Feed(d, "k", now + 1000, out);
    EXPECT_EQ(Hex(Words(out)), Hex({0x256B}));
  }
}

}  // namespace
