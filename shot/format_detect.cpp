// Which format a file is, and the formats' names.
#include <algorithm>
#include <cctype>

#include "shot/format.h"
#include "shot/format_readers.h"

namespace shot {
namespace {

// One row per format, in the order of the Format enumerators: FormatName and FormatTitle index
// this table by the enum's value, so a new format needs its row at the same position as its
// enumerator.
struct Known {
  Format format;
  const char* name;       // --format's word, also the extension
  const char* otherName;  // a second extension, or ""
  const char* title;
};

constexpr Known kKnown[kFormatCount] = {
    {Format::kAnsi, "ansi", "ans", "ANSI"},
    {Format::kBin, "bin", "", "binary text (BIN)"},
    {Format::kXBin, "xb", "xbin", "XBin"},
    {Format::kArtworx, "adf", "", "Artworx (ADF)"},
    {Format::kIceDraw, "idf", "", "iCE Draw (IDF)"},
    {Format::kTundra, "tnd", "", "TundraDraw (TND)"},
    {Format::kPcBoard, "pcb", "", "PCBoard (PCB)"},
    {Format::kAvatar, "avt", "", "Avatar (AVT)"},
};

// SAUCE record offsets.
enum : size_t { kDataType = 94, kFileType = 95 };

// Case-insensitive equality; the sizes are compared first, so std::equal never reads past the end
// of b, and "xbi" does not match "xbin".
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// What the record's data type (and, for character art, file type) names; false when it names
// none of the formats read here.
bool FromSauce(const Sauce& sauce, Format& f) {
  // A record too short to hold the file-type byte names nothing, and detection falls through to
  // the signature and the extension.
  if (!sauce.found || sauce.record.size() <= kFileType) return false;
  const unsigned dataType = SauceByte(sauce, kDataType), fileType = SauceByte(sauce, kFileType);
  switch (dataType) {
    case 1:  // character art
      switch (fileType) {
        case 0: case 1: case 2: f = Format::kAnsi; return true;  // ASCII, ANSi, ANSiMation
        case 4: f = Format::kPcBoard; return true;
        case 5: f = Format::kAvatar; return true;
        case 8: f = Format::kTundra; return true;
        default: return false;
      }
    // Binary text and XBin are named by the data type alone; for binary text the file type is half
    // the width, which ReadBin reads.
    case 5: f = Format::kBin; return true;
    case 6: f = Format::kXBin; return true;
    default: return false;
  }
}

// A start shorter than a signature gives a shorter substring that cannot equal it, so an empty
// start matches nothing.
bool FromSignature(std::string_view start, Format& f) {
  const auto has = [&](std::string_view id) { return start.substr(0, id.size()) == id; };
  if (has("XBIN\x1A")) f = Format::kXBin;
  else if (has("\x18TUNDRA24")) f = Format::kTundra;
  else if (has("\x04" "1.4") || has("\x04" "1.3")) f = Format::kIceDraw;
  else return false;
  return true;
}

// Only the part after the last '/' counts, so a dot in a directory name is not taken for an
// extension. Example: "art/x.v2/Logo.XB" gives "XB", which matches "xb" and so kXBin.
bool FromExtension(std::string_view name, Format& f) {
  const size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A leading dot, as in ".ans", starts a hidden name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = name.substr(dot + 1);
  // The empty second names are skipped, so a name ending in a bare dot matches no row.
  for (const Known& k : kKnown)
    if (SameWord(ext, k.name) || (*k.otherName && SameWord(ext, k.otherName))) {
      f = k.format;
      return true;
    }
  return false;
}

}  // namespace

const char* FormatName(Format f) { return kKnown[static_cast<int>(f)].name; }
const char* FormatTitle(Format f) { return kKnown[static_cast<int>(f)].title; }

bool FormatByName(std::string_view name, Format& f) {
  for (const Known& k : kKnown)
    if (SameWord(name, k.name) || (*k.otherName && SameWord(name, k.otherName))) {
      f = k.format;
      return true;
    }
  return false;
}

Format DetectFormat(std::string_view start, const Sauce& sauce, std::string_view fileName) {
  Format f = Format::kAnsi;
  // SAUCE wins over the signature and the signature over the extension; each helper writes f only
  // when it returns true.
  if (FromSauce(sauce, f) || FromSignature(start, f) || FromExtension(fileName, f)) return f;
  return Format::kAnsi;
}

}  // namespace shot
