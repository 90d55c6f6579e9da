// A second, deliberately plain reading of the ANSI device's rules for the whole 80x25 screen: its
// own cell array, its own cursor, the parameter text as a string split at semicolons. The device
// on the emulated PC must end with the same screen, cursor and attribute for any bytes, written
// raw (the ansi suite) or through the viewer's text-file path (the viewer suite). Also the inputs
// both feed it: generated art, mutated art, random bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/art_generator.h"
#include "support/device_fixture.h"

namespace support {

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

inline std::string DeviceDump(DevicePc& pc) {
  std::string out(reinterpret_cast<const char*>(pc.Cell(1, 1)), 4000);
  out += static_cast<char>(pc.Column());
  out += static_cast<char>(pc.Row());
  out += static_cast<char>(pc.con.attribute);
  return out;
}

// Where the two disagree first, for the failure message.
inline std::string FirstDifference(const std::string& device, const std::string& model) {
  for (size_t i = 0; i < device.size(); ++i)
    if (device[i] != model[i]) {
      if (i >= 4000) return "cursor/attribute byte " + std::to_string(i - 4000);
      return "cell " + std::to_string(i / 2 % 80 + 1) + "," + std::to_string(i / 160 + 1) +
             (i % 2 ? " attribute" : " character");
    }
  return "none";
}

inline std::string Random(size_t n, uint64_t seed, const char* alphabet = nullptr) {
  artgen::Random r{seed};
  std::string out(n, '\0');
  const std::string a = alphabet ? alphabet : "";
  for (char& c : out) c = a.empty() ? static_cast<char>(r.Next()) : a[r.Below(static_cast<int>(a.size()))];
  return out;
}

inline std::vector<std::string> Inputs() {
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

}  // namespace support
