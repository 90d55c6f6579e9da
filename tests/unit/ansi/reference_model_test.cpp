// The device on the emulated PC against a second, deliberately plain reading of its rules
// (support/ansi_model.h): the same screen, cursor and attribute for any bytes, generated art,
// mutated art and random bytes, in write calls of every size and split at every position.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "bench/art_generator.h"
#include "support/ansi_model.h"
#include "support/device_fixture.h"

namespace {

using support::DevicePc;
using support::DeviceDump;
using support::FirstDifference;
using support::Inputs;
using support::Model;
using support::Random;

TEST(ReferenceModel, RawBytesGiveTheSameScreen) {
  for (const std::string& bytes : Inputs()) {
    DevicePc pc;
    Model model;
    // Write calls of varied sizes, as packshot and the viewer make them.
    artgen::Random r{99};
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = std::min<size_t>(bytes.size() - at, 1 + r.Below(300));
      pc.Write(std::string_view(bytes).substr(at, n));
      at += n;
    }
    for (const char c : bytes) model.Feed(static_cast<uint8_t>(c));
    const std::string device = DeviceDump(pc), expected = model.Dump();
    ASSERT_EQ(device.size(), 4003u);
    EXPECT_TRUE(device == expected) << "first difference: " << FirstDifference(device, expected);
  }
}

// Sequences and runs as art has them and at the edges of what is read in one go: fields of up
// to four digits and longer, values past the 16-bit cut and past 2147483647, texts of 15, 16 and
// 17 characters, trailing and lone semicolons, runs of 0 to 17 glyphs, runs to the right edge
// and over it, CR LF at the bottom, and finals other than m and C. The scrolling comes first, so
// that every later token leaves its mark on the final screen.
std::string EdgeTokens() {
  std::string out = "\x1B[25;1H";
  for (int row = 0; row < 3; ++row) out += "\x1B[31m" + std::string(80, '#') + "\r\n\x1B[44m-\r\n";
  out += "\x1B[H\x1B[0;1;37;44mab\x1B[12Ccd\x1B[40;32m\x1B[3C\x1B[1;35mXYZ\r\n";
  for (const char* text : {"", ";", ";;", "1;", ";5", "0000", "00009", "9999", "10000", "65535", "65536", "65537",
                           "2147483647", "2147483648", "4294967296", "99999999999", "1;2;3;4;5;6;7;8",
                           "0;1;5;7;8;30;47", "0;1;5;7;8;30;47;1", "0;1;5;7;8;30;47;41", "7", "8", "255", "256",
                           "1;;2", "33;;", "1;00042", "1;10006", "41;99999", "20;40;39;0"}) {
    out += std::string("\x1B[") + text + "mq";
    out += std::string("\x1B[") + text + "Cr";
  }
  for (int n = 0; n <= 17; ++n) out += std::string(static_cast<size_t>(n), static_cast<char>('a' + n)) + "\x1B[5C";
  out += "\x1B[70C0123456789ABCDEFGHIJ\x1B[2A\x1B[1;80H\x1B[200Cxy\x1B[s\x1B[25;1H";
  out += "\x1B[7mrev\x1B[8mhid\x1B[uZ\x1B[0m\x1B[?5m\x1B[5fE\x1B\x1B[1m\x1B\x1B\x1B[3;4Hend";
  return out;
}

// The device's screen, cursor and attribute against the model's after the same bytes.
void ExpectSameAsModel(DevicePc& pc, const Model& model, const std::string& what) {
  const std::string device = DeviceDump(pc), expected = model.Dump();
  EXPECT_TRUE(device == expected) << what << ": first difference: " << FirstDifference(device, expected);
}

// Two write calls split at every position, so that each sequence, run and line end is cut at
// each of its characters and meets the end of what the interpreter is handed; the screen is
// compared after both.
TEST(ReferenceModel, SplitAtEveryPositionGivesTheSameScreen) {
  const std::string bytes = EdgeTokens() + EdgeTokens();
  for (size_t split = 0; split <= bytes.size(); ++split) {
    DevicePc pc;
    Model model;
    for (const std::string_view part : {std::string_view(bytes).substr(0, split), std::string_view(bytes).substr(split)}) {
      pc.Write(part);
      for (const char c : part) model.Feed(static_cast<uint8_t>(c));
      ExpectSameAsModel(pc, model, "split at " + std::to_string(split));
    }
    if (HasFailure()) return;
  }
}

// Write calls of every size up to past the stream's buffer, so that the ends of what the
// interpreter is handed fall at every offset of the art and the edge cases; the screen is
// compared now and then on the way.
TEST(ReferenceModel, WriteCallsOfEverySizeGiveTheSameScreen) {
  std::string bytes = artgen::MakeArt(20000, 21);
  for (int i = 0; i < 6; ++i) bytes += EdgeTokens();
  for (size_t size = 1; size <= 140; size += size < 40 || size >= 110 ? 1 : 7) {
    DevicePc pc;
    Model model;
    for (size_t at = 0, calls = 0; at < bytes.size(); at += size, ++calls) {
      const std::string_view part = std::string_view(bytes).substr(at, size);
      pc.Write(part);
      for (const char c : part) model.Feed(static_cast<uint8_t>(c));
      if (calls % 61 == 0 || at + size >= bytes.size())
        ExpectSameAsModel(pc, model, "write size " + std::to_string(size) + " at " + std::to_string(at));
    }
    if (HasFailure()) return;
  }
}

}  // namespace
