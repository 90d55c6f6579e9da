// A second, deliberately plain reading of the device's rules for the whole 80x25 screen: its own
// cell array, its own cursor, the parameter text as a string split at semicolons. The device on
// the emulated PC must end with the same screen, cursor and attribute for any bytes: generated
// art, mutated art, random bytes, and through the viewer's text-file path as well as raw.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "bench/art_generator.h"
#include "support/device_fixture.h"
#include "kit/text_file.h"
#include "viewer/file_display.h"

namespace {

using support::DevicePc;

class Model {
 public:
  Model() {
    for (auto& c : cells_) c = {' ', 0x0F};
  }

  void Feed(uint8_t ch) {
    if (inSequence_) {
      if (std::string("ABCDFHJKmsu").find(static_cast<char>(ch)) != std::string::npos) {
        Final(ch);
        inSequence_ = false;
      } else if ((ch >= '0' && ch <= '9') || ch == ';') {
        if (params_.size() < 255) {
          params_ += static_cast<char>(ch);
        } else {
          inSequence_ = false;
        }
      } else {
        inSequence_ = false;
      }
    } else if (ch < 0x20) {
      switch (ch) {
        case 0x07: break;  // a tone; nothing on screen
        case 0x08:
          if (x_ > 0) {
            --x_;
          } else if (y_ > 0) {
            x_ = 79;
            --y_;
          }
          break;
        case 0x0A: Down(); break;
        case 0x0C: Clear(); break;
        case 0x0D: x_ = 0; break;
        case 0x1B:
          if (prev_ == 0x1B) Glyph(0x1B);
          break;
        default: Glyph(ch);
      }
    } else if (prev_ != 0x1B) {
      Glyph(ch);
    } else if (ch == '[') {
      inSequence_ = true;
      params_.clear();
    } else {
      Glyph(0x1B);
      Glyph(ch);
    }
    prev_ = ch;
  }

  // The viewer's line end through the console: column 1 of the next row, scrolling at the bottom.
  void ConsoleLineEnd() {
    x_ = 0;
    Down();
  }

  std::string Dump() const {
    std::string out;
    for (const auto& c : cells_) {
      out += static_cast<char>(c[0]);
      out += static_cast<char>(c[1]);
    }
    out += static_cast<char>(x_ + 1);
    out += static_cast<char>(y_ + 1);
    out += static_cast<char>(attribute_);
    return out;
  }

 private:
  int Param() {
    if (params_.empty()) return 0;
    const size_t semicolon = params_.find(';');
    const std::string field = params_.substr(0, semicolon);
    params_ = semicolon == std::string::npos ? "" : params_.substr(semicolon + 1);
    long long value = 0;
    for (const char c : field) {
      value = value * 10 + (c - '0');
      if (value > 2147483647) return 0;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
  }

  int Distance() {
    int n = Param();
    return (n < 1 ? 1 : n) % 256;
  }

  static int Clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

  void Final(uint8_t f) {
    switch (f) {
      case 'A': y_ = Clamp(y_ - Distance(), 0, 24); break;
      case 'B': y_ = Clamp(y_ + Distance(), 0, 24); break;
      case 'C': x_ = Clamp(x_ + Distance(), 0, 79); break;
      case 'D': x_ = Clamp(x_ - Distance(), 0, 79); break;
      case 'F':
      case 'H': {
        int row = Param(), column = Param();
        row = (row < 1 ? 1 : row) % 256;
        column = (column < 1 ? 1 : column) % 256;
        if (row >= 1 && row <= 25 && column >= 1 && column <= 80) {
          x_ = column - 1;
          y_ = row - 1;
        }
        break;
      }
      case 'J':
        if (Param() == 2) Clear();
        break;
      case 'K':
        for (int x = x_; x < 80; ++x) cells_[y_ * 80 + x] = {' ', attribute_};
        break;
      case 'm':
        if (params_.empty()) {
          attribute_ = 0x07;  // the normal attribute of a fresh PC
          break;
        }
        while (!params_.empty()) Rendition(Param());
        break;
      case 's':
        savedX_ = x_ + 1;
        savedY_ = y_ + 1;
        break;
      case 'u':
        if (savedX_ != 0 && savedY_ != 0) {
          x_ = savedX_ - 1;
          y_ = savedY_ - 1;
        }
        break;
    }
  }

  void Rendition(int value) {
    static constexpr uint8_t kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int code = (value < 0 ? 0 : value) % 256;
    uint8_t& a = attribute_;
    if (code == 0) a = 0x07;
    if (code == 1) a |= 0x08;
    if (code == 2) a &= 0xF7;
    if (code == 5 || code == 6) a |= 0x80;
    if (code == 7) a = static_cast<uint8_t>((a & 0x88) | (a & 0x07) << 4 | (a & 0x70) >> 4);
    if (code == 8) a = static_cast<uint8_t>((a & 0x70) | (a & 0x70) >> 4);
    if (code >= 30 && code <= 37) a = static_cast<uint8_t>((a & 0xF8) | kMap[code - 30]);
    if (code >= 40 && code <= 47) a = static_cast<uint8_t>((a & 0x8F) | kMap[code - 40] << 4);
  }

  void Glyph(uint8_t ch) {
    cells_[y_ * 80 + x_] = {ch, attribute_};
    if (x_ < 79) {
      ++x_;
    } else {
      x_ = 0;
      Down();
    }
  }

  void Down() {
    if (y_ < 24) {
      ++y_;
      return;
    }
    for (int i = 0; i < 24 * 80; ++i) cells_[i] = cells_[i + 80];
    for (int i = 24 * 80; i < 2000; ++i) cells_[i] = {' ', attribute_};
  }

  void Clear() {
    for (auto& c : cells_) c = {' ', attribute_};
    x_ = y_ = 0;
  }

  std::array<std::array<uint8_t, 2>, 2000> cells_;
  int x_ = 0, y_ = 0;
  uint8_t attribute_ = 0x0F;
  bool inSequence_ = false;
  std::string params_;
  uint8_t prev_ = 0;
  int savedX_ = 0, savedY_ = 0;
};

std::string DeviceDump(DevicePc& pc) {
  std::string out(reinterpret_cast<const char*>(pc.Cell(1, 1)), 4000);
  out += static_cast<char>(pc.Column());
  out += static_cast<char>(pc.Row());
  out += static_cast<char>(pc.con.attribute);
  return out;
}

// Where the two disagree first, for the failure message.
std::string FirstDifference(const std::string& device, const std::string& model) {
  for (size_t i = 0; i < device.size(); ++i)
    if (device[i] != model[i]) {
      if (i >= 4000) return "cursor/attribute byte " + std::to_string(i - 4000);
      return "cell " + std::to_string(i / 2 % 80 + 1) + "," + std::to_string(i / 160 + 1) +
             (i % 2 ? " attribute" : " character");
    }
  return "none";
}

std::string Random(size_t n, uint64_t seed, const char* alphabet = nullptr) {
  artgen::Random r{seed};
  std::string out(n, '\0');
  const std::string a = alphabet ? alphabet : "";
  for (char& c : out) c = a.empty() ? static_cast<char>(r.Next()) : a[r.Below(static_cast<int>(a.size()))];
  return out;
}

std::vector<std::string> Inputs() {
  std::vector<std::string> in;
  in.push_back(artgen::MakeArt(300000, 11));
  in.push_back(Random(300000, 12));
  // Bytes the sequences are made of, so that long and odd sequences come up often.
  in.push_back(Random(300000, 13, "\x1B\x1B\x1B[[[0123456789;;;;ABCDFHJKmsufE?\r\n\b\x0C\x07 xX\xDB"));
  // Parameter lists around the 255 the device collects.
  std::string lists;
  artgen::Random r{15};
  while (lists.size() < 200000) {
    lists += "\x1B[" + Random(static_cast<size_t>(230 + r.Below(60)), r.Next(), "0123456789;;;") + "mHCAJ?x"[r.Below(7)];
    lists += "ab\r\n";
  }
  in.push_back(lists);
  return in;
}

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

TEST(ReferenceModel, TextFilesGiveTheSameScreen) {
  namespace fs = std::filesystem;
  const fs::path path = fs::temp_directory_path() / ("ansi_reference_" + std::to_string(getpid()) + ".ans");
  for (std::string bytes : Inputs()) {
    bytes = bytes.substr(0, 150000);
    std::ofstream(path, std::ios::binary) << bytes;
    DevicePc pc;
    auto file = std::make_unique<kit::TextFile>();
    viewer::WriteFileText(pc.con, *pc.device, *file, path.string(), 0);
    kit::CloseText(pc.con, *file, kit::IoCheck::Off);

    // The text rules: a line ends at CR, one LF behind it is skipped, Ctrl-Z ends the data; every
    // line (the last one too) is followed by the console's line end.
    Model model;
    const size_t end = std::min(bytes.find('\x1A'), bytes.size());
    for (size_t i = 0; i < end;) {
      const size_t cr = std::min(bytes.find('\r', i), end);
      for (size_t k = i; k < cr; ++k) model.Feed(static_cast<uint8_t>(bytes[k]));
      i = cr < end ? cr + 1 : end;
      if (cr < end && i < end && bytes[i] == '\n') ++i;
      model.ConsoleLineEnd();
    }
    const std::string device = DeviceDump(pc), expected = model.Dump();
    EXPECT_TRUE(device == expected) << "first difference: " << FirstDifference(device, expected);
  }
  fs::remove(path);
}

}  // namespace
