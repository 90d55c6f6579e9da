// The SAUCE record that art tools put at the end of a file, behind the Ctrl-Z that ends the
// text: 128 bytes starting "SAUCE00", optionally preceded by a block of 64-byte comment lines
// starting "COMNT". Pure: the file's last bytes in, the record and its description out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shot {

constexpr size_t kSauceBytes = 128;
constexpr size_t kSauceCommentBytes = 64;
// Enough of a file's end to hold the largest record with its comment block.
constexpr size_t kSauceTailBytes = kSauceBytes + 5 + 255 * kSauceCommentBytes;

struct Sauce {
  bool found;
  std::string record;                 // from "SAUCE" on: 128 bytes, fewer when the file is cut short
  std::vector<std::string> comments;  // the comment lines found, padding kept
  bool commentsMisplaced;             // the count announced does not lead to a comment block
};

// The record in the last bytes of a file (`tail`, at most kSauceTailBytes of them). A record
// cut short by the end of the file is still found when "SAUCE00" is whole.
Sauce FindSauce(std::string_view tail);

// A field as text: cut at the first NUL, trailing blanks removed.
std::string SauceText(std::string_view field);

// What the record's flags ask of a picture: iCE colours (no blinking) and 9-pixel letter spacing,
// and the font it names. Only character art (ASCII, ANSi, ANSiMation) and binary text carry these.
struct SauceLook {
  bool known;  // the record has the flags and they apply to this kind of file
  bool ice;
  bool nineDots;
  std::string fontName;  // "" when none is named
};
SauceLook SauceLookOf(const Sauce& sauce);

// The record for people, one line each (code page 437 bytes, no line ends): "no SAUCE record"
// when there is none. Whatever part of a damaged record can be read is shown.
std::vector<std::string> DescribeSauce(const Sauce& sauce);

}  // namespace shot
