// The screen image decoder: the codes, the runs, the rows, and input that breaks every rule.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kit/screen_image.h"

namespace {

constexpr size_t kGuard = 256;
constexpr uint8_t kGuardByte = 0xEE;
constexpr uint8_t kUntouchedChar = 0xFA, kUntouchedAttr = 0x5A;

// A 4000-byte screen with guard bytes on both sides and every cell marked untouched.
struct Screen {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kGuard + kImageBytes() + kGuard, kGuardByte);

  static constexpr size_t kImageBytes() { return kit::kImageCells * 2; }
  Screen() {
    for (size_t i = 0; i < kit::kImageCells; ++i) {
      cells()[i * 2] = kUntouchedChar;
      cells()[i * 2 + 1] = kUntouchedAttr;
    }
  }
  uint8_t* cells() { return bytes.data() + kGuard; }
  // The image is copied to a block of exactly its length, so reading past it is caught (ASan).
  void Draw(const std::vector<uint8_t>& image) {
    std::vector<uint8_t> exact(image);
    kit::DrawScreenImage(exact.empty() ? nullptr : exact.data(), cells(),
                         static_cast<uint16_t>(exact.size()));
  }
  uint8_t Char(int column, int row) { return cells()[((row - 1) * 80 + column - 1) * 2]; }
  uint8_t Attr(int column, int row) { return cells()[((row - 1) * 80 + column - 1) * 2 + 1]; }
  bool Untouched(int column, int row) {
    return Char(column, row) == kUntouchedChar && Attr(column, row) == kUntouchedAttr;
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (bytes[i] != kGuardByte || bytes[kGuard + kImageBytes() + i] != kGuardByte) return false;
    return true;
  }
  size_t TouchedCells() {
    size_t n = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) n += !Untouched(column, row);
    return n;
  }
};

TEST(ScreenImage, LengthZeroDrawsNothing) {
  Screen s;
  const std::vector<uint8_t> image = {15, 'A', 'B'};
  kit::DrawScreenImage(image.data(), s.cells(), 0);
  EXPECT_EQ(s.TouchedCells(), 0u);
  s.Draw({});
  EXPECT_EQ(s.TouchedCells(), 0u);
}

TEST(ScreenImage, RowCodesCountFromTheRowStart) {
  Screen s;
  s.Draw({24, 14, 'a', 24, 24, 'b'});
  for (int column = 1; column <= 80; ++column) EXPECT_TRUE(s.Untouched(column, 1));
  EXPECT_EQ(s.Char(1, 2), 'a');
  EXPECT_EQ(s.Attr(1, 2), 0x0E);
  EXPECT_TRUE(s.Untouched(2, 2));  // a short row keeps the rest of what it showed
  for (int column = 1; column <= 80; ++column) EXPECT_TRUE(s.Untouched(column, 3));
  EXPECT_EQ(s.Char(1, 4), 'b');
  EXPECT_EQ(s.TouchedCells(), 2u);
}

TEST(ScreenImage, A256CellRunSpansMoreThanThreeRows) {
  Screen s;
  s.Draw({26, 255, 'A'});
  EXPECT_EQ(s.TouchedCells(), 256u);
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(s.Char(column, row), 'A');
      EXPECT_EQ(s.Attr(column, row), 0x00);  // the attribute starts black on black
    }
  }
  EXPECT_EQ(s.Char(16, 4), 'A');
  EXPECT_TRUE(s.Untouched(17, 4));
}

TEST(ScreenImage, AfterEightyOneCharactersTheNextRowStartsOverTheEightyFirst) {
  Screen s;
  std::vector<uint8_t> image(81, 'x');
  image.push_back(24);
  image.push_back('y');
  s.Draw(image);
  EXPECT_EQ(s.Char(80, 1), 'x');
  EXPECT_EQ(s.Char(1, 2), 'y');
  EXPECT_TRUE(s.Untouched(2, 2));
}

TEST(ScreenImage, ColourCodesKeepTheBitsTheyDoNotSet) {
  Screen s;
  s.Draw({27, 17, 'a', 14, 'b', 20, 'c', 27, 'd', 23, 3, 'e'});
  EXPECT_EQ(s.Attr(1, 1), 0x90);  // background keeps the blink of code 27
  EXPECT_EQ(s.Attr(2, 1), 0x9E);  // foreground keeps background and blink
  EXPECT_EQ(s.Attr(3, 1), 0xCE);
  EXPECT_EQ(s.Attr(4, 1), 0x4E);  // 27 again: blink off
  EXPECT_EQ(s.Attr(5, 1), 0x73);
}

TEST(ScreenImage, CodesTwentyEightToThirtyOneDoNothing) {
  Screen s;
  s.Draw({12, 28, 29, 30, 31, 'x', 30});
  EXPECT_EQ(s.Char(1, 1), 'x');
  EXPECT_EQ(s.Attr(1, 1), 0x0C);
  EXPECT_EQ(s.TouchedCells(), 1u);
}

TEST(ScreenImage, RunOperandsAreNeverCodes) {
  Screen s;
  // 25 with a count of 27 (the blink code's value): 28 blanks; then a run of the character 24.
  s.Draw({10, 25, 27, 'q', 26, 1, 24, 'r'});
  for (int column = 1; column <= 28; ++column) {
    EXPECT_EQ(s.Char(column, 1), ' ');
    EXPECT_EQ(s.Attr(column, 1), 0x0A);
  }
  EXPECT_EQ(s.Char(29, 1), 'q');
  EXPECT_EQ(s.Attr(29, 1), 0x0A);  // no blink
  EXPECT_EQ(s.Char(30, 1), 24);
  EXPECT_EQ(s.Char(31, 1), 24);
  EXPECT_EQ(s.Char(32, 1), 'r');
  EXPECT_EQ(s.TouchedCells(), 32u);
}

TEST(ScreenImage, NothingLandsBeyondTheLastCell) {
  Screen s;
  std::vector<uint8_t> image(24, 24);  // to row 25
  for (uint8_t b : std::initializer_list<uint8_t>{7, 26, 255, 'X', 25, 255, 24, 'Y'}) image.push_back(b);
  s.Draw(image);
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(s.Char(column, 25), 'X');
  EXPECT_EQ(s.TouchedCells(), 80u);
  EXPECT_TRUE(s.GuardsIntact());
}

TEST(ScreenImage, TruncatedRunsEndTheImage) {
  const std::vector<std::vector<uint8_t>> images = {
      {15, 'a', 25},         // count missing
      {15, 'a', 26},         // count and character missing
      {15, 'a', 26, 4},      // character missing
  };
  for (const auto& image : images) {
    Screen s;
    s.Draw(image);
    EXPECT_EQ(s.TouchedCells(), 1u) << image.size();
    EXPECT_TRUE(s.GuardsIntact());
  }
}

TEST(ScreenImage, HostileBytesNeverReachPastTheImageOrTheScreen) {
  std::mt19937 random(1234);
  // Byte mixes that favour the codes: all bytes, then mostly runs and row codes.
  const std::vector<std::vector<uint8_t>> alphabets = {
      {}, {24, 25, 26, 255, 0, 27}, {26, 255, 24, 'Z'}};
  for (int round = 0; round < 3000; ++round) {
    const auto& alphabet = alphabets[round % alphabets.size()];
    const size_t length = std::uniform_int_distribution<size_t>(1, round % 10 == 0 ? 65535 : 600)(random);
    std::vector<uint8_t> image(length);
    for (uint8_t& b : image) {
      b = alphabet.empty() ? static_cast<uint8_t>(random())
                           : alphabet[random() % alphabet.size()];
    }
    Screen s;
    s.Draw(image);
    ASSERT_TRUE(s.GuardsIntact()) << "round " << round;
  }
  // Every prefix of a run-heavy image ends cleanly, wherever it is cut.
  const std::vector<uint8_t> image = {15, 16, 25, 80, 26, 200, 219, 24, 26, 255, 176, 27, 'a'};
  for (size_t cut = 1; cut <= image.size(); ++cut) {
    Screen s;
    s.Draw(std::vector<uint8_t>(image.begin(), image.begin() + long(cut)));
    ASSERT_TRUE(s.GuardsIntact()) << cut;
  }
}

}  // namespace
