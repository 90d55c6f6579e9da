// A string of fixed capacity N (at most 255): one length byte and N bytes. Assigning a longer
// value keeps its first N bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

template <size_t N>
struct CountedString {
  static_assert(N >= 1 && N <= 255, "a counted string holds 1 to 255 characters");

  uint8_t length{};
  std::array<uint8_t, N> chars{};

  CountedString() = default;
  CountedString(std::string_view text) { Assign(text); }  // NOLINT: texts convert, cut to N
  CountedString(const char* text) { Assign(text); }       // NOLINT
  template <size_t M>
  CountedString(const CountedString<M>& other) {  // NOLINT: as an assignment between strings
    Assign(other.View());
  }

  size_t Length() const { return length; }
  bool Empty() const { return length == 0; }

  void Assign(std::string_view text) {
    length = static_cast<uint8_t>(std::min(text.size(), N));
    std::copy_n(text.begin(), length, chars.begin());
  }
  void Clear() { length = 0; }
  // Appends one character unless the string is full.
  void Append(uint8_t ch) {
    if (length < N) chars[length++] = ch;
  }
  void Append(std::string_view text) {
    for (char c : text) Append(static_cast<uint8_t>(c));
  }
  // Removes count characters from 0-based position at.
  void Erase(size_t at, size_t count) {
    if (at >= length) return;
    count = std::min(count, length - at);
    std::copy(chars.begin() + at + count, chars.begin() + length, chars.begin() + at);
    length = static_cast<uint8_t>(length - count);
  }

  uint8_t operator[](size_t i) const { return chars[i]; }
  uint8_t& operator[](size_t i) { return chars[i]; }
  const uint8_t* Data() const { return chars.data(); }
  std::string_view View() const {
    return std::string_view(reinterpret_cast<const char*>(chars.data()), length);
  }
  std::string Str() const { return std::string(View()); }

  template <size_t M>
  bool operator==(const CountedString<M>& other) const { return View() == other.View(); }
  bool operator==(std::string_view other) const { return View() == other; }
};

}  // namespace kit
