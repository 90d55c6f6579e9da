/*
 * Finds a SAUCE record in the last bytes of a file and puts it into words. FindSauce takes the
 * record from the very end, or from a "SAUCE00" that FollowsTheText accepts, copies up to
 * kSauceBytes of it and has FindComments pick up the comment lines just before it. The record may
 * be shorter than its full size, so every reader goes through Has, Byte and Field, and SauceLookOf
 * and DescribeSauce report only the fields the copied bytes reach.
 */
#include "shot/sauce.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace shot {
namespace {

constexpr std::string_view kId = "SAUCE00";
constexpr std::string_view kCommentId = "COMNT";
constexpr char kEndOfText = 0x1A;

// Field offsets within the record.
enum : size_t {
  // The title starts right after the seven-byte id, and the font name's 22 bytes end the record at
  // 106 + 22 = 128.
  kTitle = 7, kAuthor = 42, kGroup = 62, kDate = 82, kFileSize = 90, kDataType = 94, kFileType = 95,
  kTInfo1 = 96, kComments = 104, kFlags = 105, kFontName = 106,
};

// True only when all `size` bytes from `offset` lie within the copied record.
bool Has(const Sauce& s, size_t offset, size_t size) { return s.record.size() >= offset + size; }
uint8_t Byte(const Sauce& s, size_t at) { return static_cast<uint8_t>(s.record[at]); }
// Little-endian: the bytes 50h 00h give 80.
unsigned Le16(const Sauce& s, size_t at) { return Byte(s, at) | Byte(s, at + 1) << 8; }
uint32_t Le32(const Sauce& s, size_t at) { return Le16(s, at) | static_cast<uint32_t>(Le16(s, at + 2)) << 16; }

// The field's bytes that the record holds, which may be fewer than its size.
std::string_view Field(const Sauce& s, size_t offset, size_t size) {
  // Empty when the record ends before the field; substr clamps a partly held field to the bytes
  // that remain.
  if (s.record.size() <= offset) return {};
  return std::string_view(s.record).substr(offset, size);
}

// The comment block stands just before the record: "COMNT" and then `lines` lines of
// kSauceCommentBytes each. blockAt works out where it would start and checks for the id there.
// When the announced count finds nothing, the first count from 1 to 255 that does is taken. For
// example, 2 announced but 3 stored gives 3 lines and commentsMisplaced.
void FindComments(std::string_view tail, size_t recordAt, Sauce& s) {
  const unsigned announced = Has(s, kComments, 1) ? Byte(s, kComments) : 0;
  auto blockAt = [&](unsigned lines, size_t& at) {
    const size_t need = 5 + static_cast<size_t>(lines) * kSauceCommentBytes;
    // The block would start before the tail does.
    if (recordAt < need) return false;
    at = recordAt - need;
    return tail.substr(at, 5) == kCommentId;
  };
  size_t at = 0;
  unsigned lines = announced;
  if (announced == 0 || !blockAt(announced, at)) {
    // A wrong count: look for the block where another count would put it.
    lines = 0;
    for (unsigned k = 1; k <= 255 && lines == 0; ++k)
      if (blockAt(k, at)) lines = k;
    s.commentsMisplaced = lines != announced;
  }
  // Lines are kept raw; their padding is trimmed only when they are shown.
  for (unsigned i = 0; i < lines; ++i) s.comments.emplace_back(tail.substr(at + 5 + i * kSauceCommentBytes, kSauceCommentBytes));
}

const char* DataTypeName(unsigned type) {
  static constexpr std::array<const char*, 9> kNames = {"none",        "character", "bitmap",
                                                        "vector",      "audio",     "binary text",
                                                        "XBin",        "archive",   "executable"};
  // Types past the table come back null, which DescribeSauce shows as "unknown".
  return type < kNames.size() ? kNames[type] : nullptr;
}

const char* FileTypeName(unsigned dataType, unsigned fileType) {
  static constexpr std::array<const char*, 9> kCharacter = {"ASCII", "ANSi",   "ANSiMation", "RIPscript", "PCBoard",
                                                            "Avatar", "HTML", "source",     "TundraDraw"};
  static constexpr std::array<const char*, 14> kBitmap = {"GIF", "PCX", "LBM/IFF", "TGA", "FLI", "FLC", "BMP",
                                                          "GL",  "DL",  "WPG",     "PNG", "JPG", "MPG", "AVI"};
  static constexpr std::array<const char*, 4> kVector = {"DXF", "DWG", "WPG", "3DS"};
  static constexpr std::array<const char*, 25> kAudio = {
      "MOD", "669", "STM", "S3M", "MTM", "FAR", "ULT", "AMF", "DMF", "OKT", "ROL", "CMF", "MID",
      "SADT", "VOC", "WAV", "SMP8", "SMP8S", "SMP16", "SMP16S", "PATCH8", "PATCH16", "XM", "HSC", "IT"};
  static constexpr std::array<const char*, 10> kArchive = {"ZIP", "ARJ", "LZH", "ARC", "TAR",
                                                           "ZOO", "RAR", "UC2", "PAK", "SQZ"};
  // Binary text and XBin have no names here; DescribeSauce treats binary text on its own.
  auto pick = [&](const auto& names) -> const char* { return fileType < names.size() ? names[fileType] : nullptr; };
  switch (dataType) {
    case 1: return pick(kCharacter);
    case 2: return pick(kBitmap);
    case 3: return pick(kVector);
    case 4: return pick(kAudio);
    case 7: return pick(kArchive);
    default: return nullptr;
  }
}

// Character art and binary text: the kinds whose flags mean iCE colours and letter spacing.
bool FlagsApply(unsigned dataType, unsigned fileType) {
  // ASCII, ANSi and ANSiMation among character art.
  return (dataType == 1 && fileType <= 2) || dataType == 5;
}

bool IsDate(std::string_view d) {
  // Only eight digits, year then month then day, pass this check, so stoi always gets digits.
  if (d.size() != 8 || !std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const int year = std::stoi(std::string(d.substr(0, 4)));
  const int month = std::stoi(std::string(d.substr(4, 2)));
  const int day = std::stoi(std::string(d.substr(6, 2)));
  if (month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February is 29 days in kDays and drops to 28 outside leap years; a year divisible by 100 is
  // leap only when it is also divisible by 400.
  return day <= (month == 2 && !leap ? 28 : kDays[month - 1]);
}

std::string Line(std::string_view label, std::string_view value) {
  std::string line(label);
  line += ':';
  // Pads so values start in one column: "Date" takes ':' and 11 spaces, 16 characters in all. A
  // label of 15 or more gets one space.
  line.append(label.size() < 15 ? 15 - label.size() : 1, ' ');
  line += value;
  return line;
}

std::string OrNone(std::string text) { return text.empty() ? "(none)" : text; }

std::string Number(unsigned long n) { return std::to_string(n); }

// A damaged record of a real file stands where the text ended: right behind the Ctrl-Z, or
// behind a comment block that stands there. "SAUCE00" anywhere else is the art's own text (art
// that mentions the record, or a file of those seven bytes alone), not a record.
bool FollowsTheText(std::string_view tail, size_t at) {
  // Ctrl-Z right before, or Ctrl-Z, "COMNT" and 1 to 255 whole comment lines before, with need
  // counting those 6 bytes and the lines.
  if (at > 0 && tail[at - 1] == kEndOfText) return true;
  for (size_t lines = 1; lines <= 255; ++lines) {
    const size_t need = 6 + lines * kSauceCommentBytes;
    if (at < need) break;
    if (tail.substr(at - need + 1, 5) == kCommentId && tail[at - need] == kEndOfText) return true;
  }
  return false;
}

}  // namespace

Sauce FindSauce(std::string_view tail) {
  Sauce s{};
  size_t at = std::string_view::npos;
  // The whole record ends the tail.
  if (tail.size() >= kSauceBytes && tail.substr(tail.size() - kSauceBytes, kId.size()) == kId) {
    at = tail.size() - kSauceBytes;
  } else {
    // Cut short: the record's start is in the last 127 bytes.
    const size_t from = tail.size() > kSauceBytes ? tail.size() - kSauceBytes : 0;
    // Searches backwards from the last hit, so the latest acceptable one wins. The hit == 0 test
    // stops the search before hit - 1 would wrap around.
    for (size_t hit = tail.rfind(kId); hit != std::string_view::npos && hit >= from;
         hit = hit == 0 ? std::string_view::npos : tail.rfind(kId, hit - 1)) {
      if (FollowsTheText(tail, hit)) {
        at = hit;
        break;
      }
    }
  }
  if (at == std::string_view::npos) return s;
  s.found = true;
  // substr clamps, so a record that is cut short is copied shorter than kSauceBytes.
  s.record = std::string(tail.substr(at, kSauceBytes));
  FindComments(tail, at, s);
  return s;
}

std::string SauceText(std::string_view field) {
  // Stops at the first NUL (find's npos keeps all of it), then drops trailing spaces.
  field = field.substr(0, field.find('\0'));
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return std::string(field);
}

SauceLook SauceLookOf(const Sauce& s) {
  SauceLook look{};
  // A look with known false: no record, no flags byte, or a kind whose flags mean something else.
  if (!s.found || !Has(s, kFlags, 1) || !FlagsApply(Byte(s, kDataType), Byte(s, kFileType))) return look;
  const uint8_t flags = Byte(s, kFlags);
  look.known = true;
  look.ice = flags & 0x01;
  // Bits 1-2 are the letter spacing, and only the value 2 means nine dots. Flags 05h give iCE on
  // and (05h >> 1) & 3 = 2, so nine dots.
  look.nineDots = ((flags >> 1) & 0x03) == 2;
  look.fontName = SauceText(Field(s, kFontName, 22));
  return look;
}

std::vector<std::string> DescribeSauce(const Sauce& s) {
  std::vector<std::string> out;
  if (!s.found) {
    out.emplace_back("no SAUCE record");
    return out;
  }
  if (s.record.size() < kSauceBytes)
    out.push_back(Line("Record", "cut short: " + Number(s.record.size()) + " of 128 bytes; what is there follows"));
  if (Has(s, kTitle, 1)) out.push_back(Line("Title", OrNone(SauceText(Field(s, kTitle, 35)))));
  if (Has(s, kAuthor, 1)) out.push_back(Line("Author", OrNone(SauceText(Field(s, kAuthor, 20)))));
  if (Has(s, kGroup, 1)) out.push_back(Line("Group", OrNone(SauceText(Field(s, kGroup, 20)))));
  // A date that checks out gets dashes. A record ending inside the field is marked cut short, and
  // an empty field reads "(none)".
  if (Has(s, kDate, 1)) {
    const std::string date = SauceText(Field(s, kDate, 8));
    if (IsDate(date))
      out.push_back(Line("Date", date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2)));
    else if (!Has(s, kDate, 8))
      out.push_back(Line("Date", date + " (cut short)"));
    else
      out.push_back(Line("Date", date.empty() ? "(none)" : date + " (not a date)"));
  }
  // Each line below depends on the data type, so a record ending before it stops the list here.
  if (!Has(s, kDataType, 1)) return out;
  const unsigned dataType = Byte(s, kDataType);
  const char* dataName = DataTypeName(dataType);
  out.push_back(Line("Data type", Number(dataType) + " (" + (dataName ? dataName : "unknown") + ")"));
  if (!Has(s, kFileType, 1)) return out;
  const unsigned fileType = Byte(s, kFileType);
  // For binary text the file type is half the width: 80 means 160 characters.
  if (dataType == 5) {
    out.push_back(Line("File type", Number(fileType) + " (width / 2)"));
    out.push_back(Line("Width", Number(fileType * 2u) + " characters"));
  } else {
    const char* fileName = FileTypeName(dataType, fileType);
    out.push_back(Line("File type", Number(fileType) + (fileName ? std::string(" (") + fileName + ")" : "")));
  }
  if (Has(s, kTInfo1, 4)) {
    const unsigned info1 = Le16(s, kTInfo1), info2 = Le16(s, kTInfo1 + 2);
    // The kinds whose TInfo1 and TInfo2 are a size in characters; bitmaps and RIPscript have
    // pixels, and any other kind shows no size.
    const bool textArt = (dataType == 1 && (fileType <= 2 || fileType == 4 || fileType == 5 || fileType == 8)) ||
                         dataType == 6;
    const bool pixels = dataType == 2 || (dataType == 1 && fileType == 3);
    if (textArt) {
      out.push_back(Line("Width", Number(info1) + " characters"));
      out.push_back(Line("Height", Number(info2) + " lines"));
    } else if (pixels) {
      out.push_back(Line("Width", Number(info1) + " pixels"));
      out.push_back(Line("Height", Number(info2) + " pixels"));
    }
  }
  if (Has(s, kFlags, 1)) {
    const uint8_t flags = Byte(s, kFlags);
    if (FlagsApply(dataType, fileType)) {
      // Both tables are indexed by two-bit fields, so the index is always 0 to 3. Flags 10h give
      // (10h >> 3) & 3 = 2, square pixels.
      static constexpr const char* kSpacing[4] = {"no preference", "8 pixels", "9 pixels", "invalid (11b)"};
      static constexpr const char* kAspect[4] = {"no preference", "stretched, as on a legacy display",
                                                 "square pixels", "invalid (11b)"};
      out.push_back(Line("iCE colours", (flags & 1) ? "on (bit 7 is a bright background)" : "off (bit 7 blinks)"));
      out.push_back(Line("Letter spacing", kSpacing[flags >> 1 & 3]));
      out.push_back(Line("Aspect ratio", kAspect[flags >> 3 & 3]));
    } else if (flags != 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02Xh", flags);
      out.push_back(Line("Flags", hex));
    }
  }
  if (Has(s, kFontName, 1)) out.push_back(Line("Font", OrNone(SauceText(Field(s, kFontName, 22)))));
  if (Has(s, kFileSize, 4)) out.push_back(Line("File size", Number(Le32(s, kFileSize)) + " bytes"));
  if (Has(s, kComments, 1)) {
    const unsigned announced = Byte(s, kComments);
    // Counts the lines found, not those announced, and adds the announced number when FindComments
    // had to look elsewhere.
    std::string value = Number(s.comments.size()) + (s.comments.size() == 1 ? " line" : " lines");
    if (s.commentsMisplaced) value += " (the record announces " + Number(announced) + ")";
    out.push_back(Line("Comments", value));
    for (const std::string& c : s.comments) out.push_back("  " + SauceText(c));
  }
  return out;
}

}  // namespace shot
