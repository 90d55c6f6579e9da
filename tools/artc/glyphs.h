// The PC character set as art sources write it: every byte 00h-FFh has one Unicode glyph of its
// own, so a picture's text names each cell's byte exactly. Unlike the terminal's table, 00h is
// U+2400 (a visible NUL sign) rather than a blank, because a source must tell it from 20h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace artc {

char32_t GlyphOf(uint8_t ch);

// The byte whose glyph is u, if any.
std::optional<uint8_t> ByteOf(char32_t u);

void AppendUtf8(char32_t u, std::string& out);

// Splits UTF-8 text into code points; nullopt when the text is not valid UTF-8.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

}  // namespace artc
