// SAUCE records: whole, with comments, cut short, with a wrong comment count or a date that is
// not one, and what their flags ask of a picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shot/sauce.h"

namespace {

using shot::DescribeSauce;
using shot::FindSauce;

// resize both truncates and pads, so the result is always exactly n bytes.
std::string Pad(std::string s, size_t n, char with = ' ') {
  s.resize(n, with);
  return s;
}

// The defaults describe character art, data type 1 and file type 1, at 80x25 with no comments or
// flags. `pad` fills only the four text fields; the font name is always NUL-padded.
struct Fields {
  std::string title = "Harbour", author = "Vesper", group = "VORNaX", date = "19950401";
  uint32_t fileSize = 1234;
  uint8_t dataType = 1, fileType = 1;
  uint16_t width = 80, height = 25;
  uint8_t comments = 0, flags = 0;
  std::string font = "IBM VGA";
  char pad = ' ';
};

// Lays out 128 bytes. Identifier, title, author, group and date end at 90, the little-endian size
// at 94, and the two type bytes at 96. Four 16-bit values, of which only width and height are set,
// end at 104. Comment count, flags and a 22-byte font name complete the record.
std::string Record(const Fields& f) {
  std::string r = "SAUCE00" + Pad(f.title, 35, f.pad) + Pad(f.author, 20, f.pad) + Pad(f.group, 20, f.pad) +
                  Pad(f.date, 8, f.pad);
  for (int i = 0; i < 4; ++i) r += static_cast<char>(f.fileSize >> (8 * i));
  r += static_cast<char>(f.dataType);
  r += static_cast<char>(f.fileType);
  for (uint16_t v : {f.width, f.height, uint16_t{0}, uint16_t{0}}) r += {static_cast<char>(v), static_cast<char>(v >> 8)};
  r += static_cast<char>(f.comments);
  r += static_cast<char>(f.flags);
  r += Pad(f.font, 22, '\0');
  return r;
}

// A comment block is "COMNT" and then 64-byte lines, so two lines take 133 bytes. The tests place
// it directly before the record.
std::string Comments(const std::vector<std::string>& lines) {
  std::string block = "COMNT";
  for (const auto& l : lines) block += Pad(l, 64);
  return block;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// A small piece of art that ends with a line end and the Ctrl-Z that closes the text.
const std::string kArt = "\x1B[1;33mHI\x1B[0m\r\n\x1A";

TEST(Sauce, NoRecordSaysSo) {
  // None of these tails ends in a whole record, and "SAUCE" and "SAUCE0" are shorter than the
  // seven-letter identifier.
  for (const std::string& tail : std::vector<std::string>{std::string(), kArt, std::string(300, 'x'), std::string("SAUCE"), kArt + "SAUCE0"}) {
    const auto s = FindSauce(tail);
    EXPECT_FALSE(s.found);
    EXPECT_EQ(DescribeSauce(s), std::vector<std::string>{"no SAUCE record"});
  }
}

TEST(Sauce, AWholeRecordInWords) {
  Fields f;
  // Bit 0 is iCE; bits 1-2 set to 10b mean 9 pixels; bits 3-4 set to 01b mean stretched.
  f.flags = 0x01 | 0x04 | 0x08;  // iCE colours, 9 pixels, stretched
  const auto lines = DescribeSauce(FindSauce(kArt + Record(f)));
  const std::vector<std::string> want = {
      "Title:          Harbour",
      "Author:         Vesper",
      "Group:          VORNaX",
      "Date:           1995-04-01",
      "Data type:      1 (character)",
      "File type:      1 (ANSi)",
      "Width:          80 characters",
      "Height:         25 lines",
      "iCE colours:    on (bit 7 is a bright background)",
      "Letter spacing: 9 pixels",
      "Aspect ratio:   stretched, as on a legacy display",
      "Font:           IBM VGA",
      "File size:      1234 bytes",
      "Comments:       0 lines",
  };
  EXPECT_EQ(lines, want) << Joined(lines);
}

TEST(Sauce, NulPaddingAndGarbageAfterANulAreTrimmed) {
  Fields f;
  f.pad = '\0';
  // A NUL at position 5 ends the title, so "junk" is not shown; the empty author reads "(none)".
  f.title = std::string("Night\0junk", 10);
  f.author = "";
  const auto lines = DescribeSauce(FindSauce(Record(f)));
  EXPECT_TRUE(HasLine(lines, "Title:          Night")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "Author:         (none)")) << Joined(lines);
  EXPECT_TRUE(HasLine(lines, "Group:          VORNaX")) << Joined(lines);
}

TEST(Sauce, CommentLines) {
  Fields f;
  f.comments = 2;
  const auto lines = DescribeSauce(FindSauce(kArt + Comments({"first line", "second line"}) + Record(f)));
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("Comments:       2 lines\n  first line\n  second line\n"), std::string::npos) << all;
}

TEST(Sauce, AWrongCommentCountShowsTheBlockThatIsThere) {
  Fields f;
  // The line count shown comes from the block actually found, with the announced count added when
  // the two differ.
  f.comments = 5;  // three lines are there
  auto lines = DescribeSauce(FindSauce(kArt + Comments({"a", "b", "c"}) + Record(f)));
  EXPECT_NE(Joined(lines).find("Comments:       3 lines (the record announces 5)\n  a\n  b\n  c\n"), std::string::npos)
      << Joined(lines);

  // 200 lines would need 12805 bytes before the record, far more than kArt holds.
  f.comments = 200;  // more than the file holds, and no block at all
  lines = DescribeSauce(FindSauce(kArt + Record(f)));
  EXPECT_TRUE(HasLine(lines, "Comments:       0 lines (the record announces 200)")) << Joined(lines);

  f.comments = 0;  // a block the count forgot
  lines = DescribeSauce(FindSauce(Comments({"forgotten"}) + Record(f)));
  EXPECT_NE(Joined(lines).find("1 line (the record announces 0)\n  forgotten\n"), std::string::npos) << Joined(lines);
}

TEST(Sauce, DatesThatAreNotDates) {
  // These cover month 13, 30 February, letters, a short date padded with spaces, and all zeros;
  // the leap day below is accepted.
  for (const std::string date : {"19951301", "19950230", "1995ABCD", "1995", "00000000"}) {
    Fields f;
    f.date = date;
    const auto lines = DescribeSauce(FindSauce(Record(f)));
    std::string shown = date;
    EXPECT_TRUE(HasLine(lines, "Date:           " + shown + " (not a date)")) << Joined(lines);
  }
  Fields leap;
  leap.date = "19960229";
  EXPECT_TRUE(HasLine(DescribeSauce(FindSauce(Record(leap))), "Date:           1996-02-29"));
}

TEST(Sauce, ARecordCutShortShowsWhatIsThere) {
  Fields f;
  f.flags = 0x01;
  // Offsets into the record: 70 is inside the group (62-82), 92 inside the file size (90-94), 110
  // four bytes into the font name, and 7 is just the identifier.
  const std::string whole = kArt + Record(f);
  // Cut inside the group, inside the file size, inside the font name, after the identifier.
  struct Cut {
    size_t keep;
    const char* present;
    const char* absent;
  } cuts[] = {
      {70, "Group:          VOR", "Date:"},
      {92, "Date:           1995-04-01", "File size:"},
      {110, "Font:           IBM\n", "IBM VGA"},
      {7, "Record:         cut short: 7 of 128 bytes; what is there follows", "Title:"},
  };
  for (const Cut& c : cuts) {
    // Each cut follows kArt directly, so the Ctrl-Z comes right before it.
    const auto s = FindSauce(whole.substr(0, kArt.size() + c.keep));
    ASSERT_TRUE(s.found) << c.keep;
    const auto lines = DescribeSauce(s);
    const std::string all = Joined(lines);
    EXPECT_NE(all.find(c.present), std::string::npos) << all;
    EXPECT_EQ(all.find(c.absent), std::string::npos) << all;
    EXPECT_TRUE(lines[0].starts_with("Record:         cut short")) << all;
  }
}

// Only the last 128 bytes starting "SAUCE00" are a record, or a record cut short right behind
// the Ctrl-Z that ends the text; the seven letters anywhere else are the art's own text.
TEST(Sauce, TheIdentifierAloneIsNoRecord) {
  const std::string whole = Record(Fields{});
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"the seven letters alone", "SAUCE00"},
      {"art that names the record near its end", "Made with care. SAUCE00 inside\r\n"},
      {"a cut record without the Ctrl-Z before it", kArt.substr(0, kArt.size() - 1) + whole.substr(0, 60)},
  };
  for (const auto& c : cases) EXPECT_FALSE(FindSauce(c.tail).found) << c.what;
  EXPECT_EQ(DescribeSauce(FindSauce("SAUCE00")), std::vector<std::string>{"no SAUCE record"});
}

// Data type 1 with file types 0-2, and data type 5, give a known look; data type 2 and file type 3
// do not. A spacing of 11b (06h) is not taken as 9 pixels.
TEST(Sauce, FlagsSetThePictureLookOnlyForCharacterArt) {
  struct Case {
    uint8_t dataType, fileType, flags;
    bool known, ice, nine;
  } cases[] = {
      {1, 1, 0x00, true, false, false},  {1, 1, 0x01, true, true, false},  {1, 1, 0x04, true, false, true},
      {1, 0, 0x05, true, true, true},    {1, 2, 0x02, true, false, false}, {5, 40, 0x05, true, true, true},
      {1, 1, 0x06, true, false, false},  // spacing 11b is invalid: not 9 pixels
      {2, 1, 0x05, false, false, false}, {1, 3, 0x05, false, false, false},
  };
  for (const Case& c : cases) {
    Fields f;
    f.dataType = c.dataType;
    f.fileType = c.fileType;
    f.flags = c.flags;
    const auto look = shot::SauceLookOf(FindSauce(Record(f)));
    EXPECT_EQ(look.known, c.known) << int(c.dataType) << "/" << int(c.fileType) << "/" << int(c.flags);
    EXPECT_EQ(look.ice, c.ice) << int(c.flags);
    EXPECT_EQ(look.nineDots, c.nine) << int(c.flags);
  }
}

TEST(Sauce, OtherKindsOfFile) {
  Fields bitmap;
  bitmap.dataType = 2;
  bitmap.fileType = 10;
  bitmap.width = 640;
  bitmap.height = 480;
  bitmap.flags = 0x21;
  auto all = Joined(DescribeSauce(FindSauce(Record(bitmap))));
  // For data type 2, width and height are given in pixels and the flags are shown as raw hex.
  EXPECT_NE(all.find("File type:      10 (PNG)\nWidth:          640 pixels\nHeight:         480 pixels\nFlags:          21h\n"),
            std::string::npos)
      << all;

  Fields binary;
  binary.dataType = 5;
  binary.fileType = 80;
  all = Joined(DescribeSauce(FindSauce(Record(binary))));
  // For data type 5, the file type is half the width, so 80 means 160 characters and the record's
  // own width of 80 is not used.
  EXPECT_NE(all.find("File type:      80 (width / 2)\nWidth:          160 characters\n"), std::string::npos) << all;

  Fields odd;
  odd.dataType = 77;
  odd.fileType = 9;
  all = Joined(DescribeSauce(FindSauce(Record(odd))));
  // An unknown data type shows its file type as a bare number.
  EXPECT_NE(all.find("Data type:      77 (unknown)\nFile type:      9\n"), std::string::npos) << all;
}

}  // namespace
