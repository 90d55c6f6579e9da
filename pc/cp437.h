// The PC character set (code page 437) in Unicode: every byte is a glyph, the control range
// included, so a screen byte drawn on a terminal never reaches it as a control character.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// The glyph of a screen byte. 00h is a blank (U+0020), 7Fh the house (U+2302) and FFh the
// no-break space (U+00A0).
char32_t Cp437ToUnicode(uint8_t ch);

// The byte whose glyph is u; false when the PC character set has no such glyph. ASCII maps to
// itself, so U+0020 gives 20h, never 00h.
bool UnicodeToCp437(char32_t u, uint8_t& ch);

// Appends u encoded as UTF-8 (surrogates and values past U+10FFFF become U+FFFD).
void AppendUtf8(char32_t u, std::string& out);

inline void AppendGlyph(uint8_t ch, std::string& out) { AppendUtf8(Cp437ToUnicode(ch), out); }

}  // namespace pc
