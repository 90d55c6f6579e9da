// The picture deflater: every stream it makes inflates (by zlib) to exactly the bytes it was
// given, whatever they are; its Huffman codes stay within deflate's limits and are complete;
// and on a picture of text it does the job it exists for, looking back by lines and rows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/deflate_block.h"
#include "host/picture_deflate.h"

namespace {

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t expected, int& status) {
  std::vector<uint8_t> out(expected + 1);
  uLongf size = out.size();
  status = uncompress(out.data(), &size, stream.data(), stream.size());
  out.resize(size);
  return out;
}

// Lines of a picture of text: rows of 80 cells of `rowLines` lines, cells drawn from a small
// random font, each row the same as the one `period` rows up.
std::vector<uint8_t> TextPicture(int rows, int rowLines, size_t stride, uint32_t seed, size_t period = 5) {
  std::mt19937 random(seed);
  std::vector<uint8_t> font(16 * static_cast<size_t>(rowLines));
  for (uint8_t& b : font) b = static_cast<uint8_t>(random());
  std::vector<std::vector<uint8_t>> kinds(period);
  for (auto& kind : kinds)
    for (int i = 0; i < 80; ++i) kind.push_back(static_cast<uint8_t>(random() % 16));
  std::vector<uint8_t> raw;
  for (int r = 0; r < rows; ++r) {
    const auto& kind = kinds[static_cast<size_t>(r) % period];
    for (int line = 0; line < rowLines; ++line) {
      raw.push_back(0);
      for (size_t x = 0; x + 1 < stride; ++x) raw.push_back(font[kind[(x / 4) % 80] * static_cast<size_t>(rowLines) + line]);
    }
  }
  return raw;
}

struct Case {
  std::string name;
  std::vector<uint8_t> raw;
  size_t stride;
  int rowLines;
};

std::vector<Case> Cases() {
  std::mt19937 random(7);
  std::vector<Case> cases;
  cases.push_back({"nothing", {}, 1, 0});
  cases.push_back({"one byte", {0x42}, 1, 0});
  cases.push_back({"three bytes", {1, 2, 3}, 3, 0});
  cases.push_back({"a megabyte of one byte: runs of the longest match", std::vector<uint8_t>(1 << 20, 0), 321, 16});
  std::vector<uint8_t> noise(300000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  cases.push_back({"noise: every byte a literal", noise, 300, 16});
  cases.push_back({"text, 16-line rows", TextPicture(200, 16, 321, 1), 321, 16});
  cases.push_back({"text, 8-line rows", TextPicture(300, 8, 321, 2), 321, 8});
  cases.push_back({"text, 14-line rows, told none", TextPicture(200, 14, 361, 3), 361, 0});
  // Lines so long that a text row above is past the window, and one line above is past it too.
  cases.push_back({"lines of 2,049 bytes", TextPicture(20, 16, 2049, 4), 2049, 16});
  cases.push_back({"lines of 40,000 bytes", TextPicture(2, 4, 40000, 5), 40000, 4});
  // Byte counts in the Fibonacci series make a Huffman tree far deeper than 15.
  std::vector<uint8_t> skewed;
  uint64_t a = 1, b = 1;
  for (int symbol = 0; symbol < 26; ++symbol, b = a + b, a = b - a) skewed.insert(skewed.end(), a, static_cast<uint8_t>(symbol * 9));
  std::shuffle(skewed.begin(), skewed.end(), random);
  cases.push_back({"skewed bytes", skewed, 1000, 0});
  return cases;
}

TEST(PictureDeflate, EveryStreamInflatesToTheBytesGiven) {
  for (const host::DeflateEffort effort : {host::DeflateEffort::kQuick, host::DeflateEffort::kSmallest}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.name + (effort == host::DeflateEffort::kSmallest ? ", smallest" : ", quick"));
      std::vector<uint8_t> stream{0xAB};  // what was there before is kept
      EXPECT_TRUE(host::DeflatePicture(c.raw.data(), c.raw.size() / c.stride, c.stride, c.rowLines, effort, stream));
      ASSERT_EQ(stream[0], 0xAB);
      stream.erase(stream.begin());
      int status = 0;
      const std::vector<uint8_t> back = Inflated(stream, c.raw.size(), status);
      EXPECT_EQ(status, Z_OK);
      EXPECT_TRUE(back == std::vector<uint8_t>(c.raw.begin(), c.raw.begin() + back.size()) &&
                  back.size() == c.raw.size() / c.stride * c.stride)
          << back.size() << " bytes back of " << c.raw.size();
    }
  }
}

// A picture given a band at a time makes one stream of the same bytes, whatever the bands, and
// each band looks back into the one before: banded, a picture whose rows come back five rows
// down is about as small as whole.
TEST(PictureDeflate, BandsMakeOneStreamThatLooksBackAcrossThem) {
  const size_t stride = 321;
  const std::vector<uint8_t> raw = TextPicture(60, 16, stride, 12);
  const size_t lines = raw.size() / stride;
  for (const host::DeflateEffort effort : {host::DeflateEffort::kQuick, host::DeflateEffort::kSmallest}) {
    std::vector<uint8_t> whole;
    ASSERT_TRUE(host::DeflatePicture(raw.data(), lines, stride, 16, effort, whole));
    for (const size_t band : {size_t{1}, size_t{7}, size_t{100}, lines}) {
      SCOPED_TRACE(std::to_string(band) + " lines a band" + (effort == host::DeflateEffort::kSmallest ? ", smallest" : ""));
      host::PictureDeflater deflater(stride, 16, effort);
      std::vector<uint8_t> stream;
      for (size_t y = 0; y < lines; y += band) {
        const size_t count = std::min(band, lines - y);
        std::memcpy(deflater.Band(count), raw.data() + y * stride, count * stride);
        ASSERT_TRUE(deflater.Deflate(y + count == lines, stream));
      }
      int status = 0;
      EXPECT_TRUE(Inflated(stream, raw.size(), status) == raw);
      EXPECT_EQ(status, Z_OK);
      if (band >= 100) {  // a band of a few lines costs its own block headers
        EXPECT_LT(stream.size(), whole.size() * 11 / 10) << "against " << whole.size() << " whole";
      }
    }
  }
}

// A stop asked between stretches of the work ends it there; one that never says so is asked and
// changes nothing.
TEST(PictureDeflate, AStopGivesUpBetweenStretchesOfWork) {
  std::mt19937 random(11);
  std::vector<uint8_t> noise(3 << 20);  // three megabytes: three of the smallest parse's stretches, many blocks
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  struct Asks {
    int count, yesAt;
  };
  const auto ask = [](void* context) {
    auto& a = *static_cast<Asks*>(context);
    return ++a.count == a.yesAt;
  };
  for (const host::DeflateEffort effort : {host::DeflateEffort::kQuick, host::DeflateEffort::kSmallest}) {
    SCOPED_TRACE(effort == host::DeflateEffort::kSmallest ? "smallest" : "quick");
    Asks never{0, -1}, second{0, 2};
    std::vector<uint8_t> whole, cut;
    EXPECT_TRUE(host::DeflatePicture(noise.data(), noise.size() / 1024, 1024, 16, effort, whole, {ask, &never}));
    EXPECT_GE(never.count, 2);
    EXPECT_FALSE(host::DeflatePicture(noise.data(), noise.size() / 1024, 1024, 16, effort, cut, {ask, &second}));
    EXPECT_EQ(second.count, 2) << "asked no more once it said stop";
  }
}

// Kraft's sum of a code, in units of 2^-limit: exactly 2^limit when the code is complete.
uint64_t Space(const std::vector<uint8_t>& lengths, int limit) {
  uint64_t space = 0;
  for (uint8_t l : lengths)
    if (l) space += uint64_t{1} << (limit - l);
  return space;
}

TEST(PictureDeflate, CodesStayWithinTheirLimitAndAreComplete) {
  struct CodeCase {
    std::string name;
    std::vector<uint32_t> counts;
    int limit;
  };
  std::vector<uint32_t> fibonacci(286, 0), fibonacci19(19, 0), even(286, 1), one(30, 0), none(30, 0);
  for (size_t i = 0, a = 1, b = 1; i < 40; ++i, b = a + b, a = b - a) fibonacci[i * 7] = static_cast<uint32_t>(a);
  for (size_t i = 0, a = 1, b = 1; i < 19; ++i, b = a + b, a = b - a) fibonacci19[i] = static_cast<uint32_t>(a);
  one[5] = 1000;
  for (const CodeCase& c : {CodeCase{"Fibonacci counts, limit 15", fibonacci, 15}, CodeCase{"Fibonacci counts, limit 7", fibonacci19, 7},
                            CodeCase{"even counts", even, 15}, CodeCase{"one symbol", one, 15},
                            CodeCase{"no symbol", none, 15}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> lengths;
    host::LimitedCodeLengths(c.counts, c.limit, lengths);
    ASSERT_EQ(lengths.size(), c.counts.size());
    int coded = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
      EXPECT_LE(lengths[i], c.limit);
      if (c.counts[i]) {
        EXPECT_GT(lengths[i], 0) << "symbol " << i;
      }
      coded += lengths[i] != 0;
    }
    EXPECT_GE(coded, 2);
    EXPECT_EQ(Space(lengths, c.limit), uint64_t{1} << c.limit);
  }
}

TEST(PictureDeflate, DistanceAndLengthCodesMatchTheFormatsTable) {
  struct Code {
    int value, code, extra;
  };
  for (const Code& c : {Code{1, 0, 0}, Code{4, 3, 0}, Code{5, 4, 1}, Code{6, 4, 1}, Code{7, 5, 1}, Code{321, 16, 7},
                        Code{24577, 29, 13}, Code{32768, 29, 13}}) {
    EXPECT_EQ(host::DistanceCode(static_cast<unsigned>(c.value)), c.code) << c.value;
    EXPECT_EQ(host::DistanceExtraBits(c.code), c.extra) << c.value;
  }
  for (const Code& c : {Code{3, 0, 0}, Code{10, 7, 0}, Code{11, 8, 1}, Code{257, 27, 5}, Code{258, 28, 0}}) {
    EXPECT_EQ(host::LengthCode(c.value), c.code) << c.value;
    EXPECT_EQ(host::LengthExtraBits(c.value), c.extra) << c.value;
  }
}

// What it is for: a text row that comes back five rows down, 25,680 bytes on, is found by looking
// up whole rows. zlib's hash chains, crowded by the font's few patterns, reach it only by chance.
// The smallest parse, weighing every way through the bytes, beats zlib's slowest level, which
// tries far more matches but takes the first good one.
TEST(PictureDeflate, APictureOfTextComesOutSmallerThanZlibMakesIt) {
  const std::vector<uint8_t> raw = TextPicture(400, 16, 321, 9);
  std::vector<uint8_t> quick, smallest;
  host::DeflatePicture(raw.data(), raw.size() / 321, 321, 16, host::DeflateEffort::kQuick, quick);
  host::DeflatePicture(raw.data(), raw.size() / 321, 321, 16, host::DeflateEffort::kSmallest, smallest);
  std::vector<uint8_t> zlib(compressBound(raw.size()));
  uLongf zlibDefault = zlib.size(), zlibBest = zlib.size();
  ASSERT_EQ(compress2(zlib.data(), &zlibDefault, raw.data(), raw.size(), Z_DEFAULT_COMPRESSION), Z_OK);
  ASSERT_EQ(compress2(zlib.data(), &zlibBest, raw.data(), raw.size(), Z_BEST_COMPRESSION), Z_OK);
  EXPECT_LT(quick.size(), zlibDefault);
  EXPECT_LT(smallest.size(), zlibBest);
  EXPECT_LT(smallest.size(), quick.size());
}

}  // namespace
