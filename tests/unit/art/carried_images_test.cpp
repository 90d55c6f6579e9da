// The pictures the programs carry, decoded by the programs' own decoder and held against the
// layouts they must keep.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "art/images.h"
#include "kit/screen_image.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// What a cell holds when no image wrote it; no carried picture draws this pair.
constexpr uint8_t kMarkChar = 0x00;
constexpr uint8_t kMarkAttribute = 0xE5;

constexpr uint8_t kRule = 196;
constexpr uint8_t kDarkGrey = 0x08;
const std::string kFullTitle = "Visions Of Raw Nibbles and eXtended ascii";
const std::string kYears = "1993-1995";

// 80 x 25 cells in the decoder's layout: the character byte, then the attribute byte, row by row.
struct Screen {
  std::array<uint8_t, kColumns * kRows * 2> bytes;

  // 1-based column and row, as the layouts are given.
  uint8_t Char(int column, int row) const { return bytes[((row - 1) * kColumns + column - 1) * 2]; }
  uint8_t Attribute(int column, int row) const { return bytes[((row - 1) * kColumns + column - 1) * 2 + 1]; }
  // A cell counts as drawn if either byte differs from the mark, so a drawn NUL with any other
  // attribute still counts.
  bool Drawn(int column, int row) const {
    return Char(column, row) != kMarkChar || Attribute(column, row) != kMarkAttribute;
  }
  bool RowDrawn(int row) const {
    for (int c = 1; c <= kColumns; ++c) {
      if (Drawn(c, row)) return true;
    }
    return false;
  }
  // The row's characters, undrawn cells as NUL.
  std::string Text(int row) const {
    std::string s;
    for (int c = 1; c <= kColumns; ++c) s += static_cast<char>(Drawn(c, row) ? Char(c, row) : 0);
    return s;
  }
};

// Fills every cell with the mark pair before decoding, so Drawn can tell written cells from the
// rest.
Screen Draw(const art::Image& image) {
  Screen s;
  for (size_t i = 0; i < s.bytes.size(); i += 2) {
    s.bytes[i] = kMarkChar;
    s.bytes[i + 1] = kMarkAttribute;
  }
  kit::DrawScreenImage(image.bytes, s.bytes.data(), image.length);
  return s;
}

std::vector<int> RowsDrawn(const Screen& s) {
  std::vector<int> rows;
  for (int r = 1; r <= kRows; ++r) {
    if (s.RowDrawn(r)) rows.push_back(r);
  }
  return rows;
}

// A rule is all 80 columns of character 196 in 0x08. ASSERT stops at the first wrong cell, so a
// bad row reports once.
void ExpectRule(const Screen& s, int row) {
  for (int c = 1; c <= kColumns; ++c) {
    ASSERT_EQ(s.Char(c, row), kRule) << "row " << row << " column " << c;
    ASSERT_EQ(s.Attribute(c, row), kDarkGrey) << "row " << row << " column " << c;
  }
}

void ExpectAllDrawnCellsIn(const Screen& s, uint8_t attribute) {
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (s.Drawn(c, r)) {
        ASSERT_EQ(s.Attribute(c, r), attribute) << "row " << r << " column " << c;
      }
    }
  }
}

// Rows whose text opens (after blanks) with an asterisk.
int ParagraphsOpened(const Screen& s) {
  int n = 0;
  for (int r = 1; r <= kRows; ++r) {
    const std::string t = s.Text(r);
    // The two-character string holds both a space and a NUL, so blanks and undrawn cells are both
    // skipped. A plain literal would end at the NUL.
    const size_t first = t.find_first_not_of(std::string(" \0", 2));
    if (first != std::string::npos && t[first] == '*') ++n;
  }
  return n;
}

// firstRow and lastRow are 1-based and are the first and last rows with any drawn cell.
struct Carried {
  const char* name;
  const art::Image* image;
  int firstRow, lastRow;
};

const Carried kCarried[] = {
    {"InfoPage1", &art::kInfoPage1, 3, 21},
    {"InfoPage2", &art::kInfoPage2, 6, 17},
    {"InfoPage3", &art::kInfoPage3, 1, 22},
    {"PackviewTitle", &art::kPackviewTitle, 1, 25},
    {"PackappTitle", &art::kPackappTitle, 2, 8},
};

void PrintTo(const Carried& c, std::ostream* os) { *os << c.name; }

class CarriedImage : public testing::TestWithParam<Carried> {};

// Walks the codes as the decoder does: every run's operands lie within the length, every cell
// written lies on the screen, and the colours are set before the first cell.
TEST_P(CarriedImage, IsWellFormed) {
  const art::Image& image = *GetParam().image;
  ASSERT_GE(image.length, 2);
  EXPECT_LT(image.bytes[0], 16) << "opens with a foreground code";
  EXPECT_TRUE(image.bytes[1] >= 16 && image.bytes[1] < 24) << "then a background code";
  // position is the next cell to write. rowStart lets 24 jump to the next row however far the
  // current row got.
  size_t position = 0, rowStart = 0;
  for (size_t i = 0; i < image.length;) {
    const uint8_t b = image.bytes[i];
    size_t cells = 0;
    if (b == 24) {
      rowStart += kColumns;
      position = rowStart;
    } else if (b == 25) {
      ASSERT_LT(i + 1, image.length) << "blank run at " << i << " loses its count";
      // The count byte is one less than the run. For example, 25 followed by 79 covers 80 cells.
      cells = image.bytes[i + 1] + 1u;
      i += 1;
    } else if (b == 26) {
      ASSERT_LT(i + 2, image.length) << "character run at " << i << " loses its operands";
      cells = image.bytes[i + 1] + 1u;
      i += 2;
    } else if (b >= 32) {
      cells = 1;
    }
    // The screen is 2000 cells. For example, a run of 11 at position 1990 would reach 2001 and
    // fail.
    ASSERT_LE(position + cells, size_t{kColumns * kRows}) << "byte " << i << " writes past the screen";
    position += cells;
    i += 1;
  }
}

// Only the first and last drawn rows are checked. Rows between them may be blank.
TEST_P(CarriedImage, DrawsOnlyItsRows) {
  const Carried& c = GetParam();
  const Screen s = Draw(*c.image);
  const std::vector<int> rows = RowsDrawn(s);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), c.firstRow);
  EXPECT_EQ(rows.back(), c.lastRow);
}

// packinfo's prompt goes to row 24: no page may draw there, nor on the rows around it.
TEST(InfoPages, LeaveRows23To25Alone) {
  for (const art::Image* page : {&art::kInfoPage1, &art::kInfoPage2, &art::kInfoPage3}) {
    const Screen s = Draw(*page);
    for (int r = 23; r <= kRows; ++r) EXPECT_FALSE(s.RowDrawn(r)) << "row " << r;
  }
}

// Each instance is named by its picture, so a failure reports "InfoPage2" rather than an index.
INSTANTIATE_TEST_SUITE_P(Info, CarriedImage, testing::ValuesIn(kCarried),
                         [](const testing::TestParamInfo<Carried>& info) { return std::string(info.param.name); });

// Characters 176 to 178 are the shades, and 219 to 223 are the full and half blocks.
bool IsBlockOrShade(uint8_t ch) { return (ch >= 176 && ch <= 178) || (ch >= 219 && ch <= 223); }

// Every drawn cell's character is recorded, and all eight block and shade characters must appear
// somewhere.
TEST(InfoPage1, LogoIsBlockCharactersWithShading) {
  const Screen s = Draw(art::kInfoPage1);
  std::array<bool, 256> used{};
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (s.Drawn(c, r)) used[s.Char(c, r)] = true;
    }
  }
  for (int ch : {176, 177, 178, 219, 220, 221, 222, 223}) EXPECT_TRUE(used[ch]) << "character " << ch;
  // Rows 3 and 21 are the logo's top and bottom, not text.
  for (int r : {3, 21}) {
    int blocks = 0;
    for (int c = 1; c <= kColumns; ++c) blocks += s.Drawn(c, r) && IsBlockOrShade(s.Char(c, r));
    EXPECT_GT(blocks, 0) << "row " << r;
  }
}

TEST(InfoPage1, CaptionOnRow14RightOfTheLogo) {
  const Screen s = Draw(art::kInfoPage1);
  const std::string row = s.Text(14);
  // find gives 0-based offsets into the row string. lastBlock is made 0-based as c - 1, so it
  // compares with title in the same units.
  const size_t title = row.find(kFullTitle);
  ASSERT_NE(title, std::string::npos) << "row 14: " << row;
  const size_t years = row.find(kYears);
  ASSERT_NE(years, std::string::npos);
  EXPECT_GT(years, title);
  int lastBlock = -1;
  for (int c = 1; c <= kColumns; ++c) {
    if (s.Drawn(c, 14) && IsBlockOrShade(s.Char(c, 14))) lastBlock = c - 1;
  }
  ASSERT_GE(lastBlock, 0) << "the logo reaches row 14";
  EXPECT_LT(static_cast<size_t>(lastBlock), title) << "the caption stands right of the logo";
  // One caption line: the title appears on no other row.
  for (int r = 1; r <= kRows; ++r) {
    if (r != 14) {
      EXPECT_EQ(s.Text(r).find(kFullTitle), std::string::npos) << "row " << r;
    }
  }
}

TEST(InfoPage2, NoticeBetweenRulesInDarkGrey) {
  const Screen s = Draw(art::kInfoPage2);
  ExpectRule(s, 6);
  ExpectRule(s, 17);
  ExpectAllDrawnCellsIn(s, kDarkGrey);
  // The title line comes first between the rules, then three paragraphs opened by asterisks.
  int titleRow = 0;
  // Takes the first row between the rules that holds the title.
  for (int r = 7; r <= 16 && titleRow == 0; ++r) {
    if (s.Text(r).find(kFullTitle) != std::string::npos) titleRow = r;
  }
  ASSERT_NE(titleRow, 0);
  EXPECT_NE(s.Text(titleRow).find(kYears), std::string::npos);
  // No asterisk comes above the title row, so all three paragraphs follow it.
  for (int r = 7; r < titleRow; ++r) EXPECT_EQ(s.Text(r).find('*'), std::string::npos);
  EXPECT_EQ(ParagraphsOpened(s), 3);
  std::string all;
  for (int r = 7; r <= 16; ++r) all += s.Text(r) + '\n';
  // "packapp" is looked for across rows 7 to 16 joined with newlines, so it must sit within one
  // row.
  EXPECT_NE(all.find("packapp"), std::string::npos) << "admission goes through the pack's form";
}

TEST(InfoPage3, RulesFrameTheSectionsAndTheCredit) {
  const Screen s = Draw(art::kInfoPage3);
  // Rows 1, 13, 20 and 22 are the rules, and every drawn cell is dark grey.
  for (int r : {1, 13, 20, 22}) ExpectRule(s, r);
  ExpectAllDrawnCellsIn(s, kDarkGrey);
  // The first text under the top rule asks what the group is and spells out its name.
  int heading = 2;
  while (heading < 13 && !s.RowDrawn(heading)) ++heading;
  // The heading is the first drawn row under the top rule, found by skipping undrawn rows from row
  // 2.
  EXPECT_NE(s.Text(heading).find("What is VORNaX?"), std::string::npos) << "row " << heading;
  EXPECT_NE(s.Text(heading).find(kFullTitle), std::string::npos) << "row " << heading;
  bool affiliation = false;
  // The prefix matches any ending of the word on rows 14 to 19.
  for (int r = 14; r < 20; ++r) affiliation |= s.Text(r).find("Affiliat") != std::string::npos;
  EXPECT_TRUE(affiliation);
  // The credit is one line of text between the last two rules.
  const std::string credit = s.Text(21);
  EXPECT_NE(credit.find_first_not_of(std::string(" \0", 2)), std::string::npos);
  // The credit row must hold some text and no rule character in any cell.
  for (char ch : credit) EXPECT_NE(static_cast<uint8_t>(ch), kRule);
}

// first and last are 1-based and inclusive. For example, columns 9 to 30 give 22 characters.
std::string Span(const Screen& s, int row, int first, int last) {
  return s.Text(row).substr(first - 1, last - first + 1);
}

void ExpectUndrawn(const Screen& s, int row, int first, int last) {
  for (int c = first; c <= last; ++c) EXPECT_FALSE(s.Drawn(c, row)) << "row " << row << " column " << c;
}

TEST(PackviewTitle, LabelsWhereTheViewerWritesItsValues) {
  const Screen s = Draw(art::kPackviewTitle);
  // Column 29 is the '0' inside "[0]". Columns 56 to 80 after "FILE SPEC:" must be undrawn.
  EXPECT_EQ(Span(s, 15, 9, 30), "[<>] DISPLAY SPEED [0]");
  EXPECT_EQ(s.Char(29, 15), '0');
  EXPECT_EQ(Span(s, 15, 41, 55), "[F6] FILE SPEC:");
  ExpectUndrawn(s, 15, 56, 80);
}

// The top edge is 220 and the bottom edge 223 over columns 5 to 76. Rows 17 to 23 have 219 sides,
// the left side in 0x78 and the right in 0x0F, and blanks in 0x78 between them. Columns 77 to 80
// stay undrawn.
TEST(PackviewTitle, ListBoxFramesTheListWindow) {
  const Screen s = Draw(art::kPackviewTitle);
  for (int c = 5; c <= 76; ++c) {
    EXPECT_EQ(s.Char(c, 16), 220) << "top edge, column " << c;
    EXPECT_EQ(s.Char(c, 24), 223) << "bottom edge, column " << c;
  }
  for (int r = 17; r <= 23; ++r) {
    EXPECT_EQ(s.Char(5, r), 219);
    EXPECT_EQ(s.Attribute(5, r), 0x78);
    EXPECT_EQ(s.Char(76, r), 219);
    EXPECT_EQ(s.Attribute(76, r), 0x0F);
    for (int c = 6; c <= 75; ++c) {
      ASSERT_EQ(s.Char(c, r), ' ') << "row " << r << " column " << c;
      ASSERT_EQ(s.Attribute(c, r), 0x78) << "row " << r << " column " << c;
    }
  }
  for (int r = 16; r <= 24; ++r) ExpectUndrawn(s, r, 77, 80);
}

TEST(PackviewTitle, LogoSignatureAndCredit) {
  const Screen s = Draw(art::kPackviewTitle);
  // Each of rows 1 to 11 needs more than ten block or shade cells.
  for (int r = 1; r <= 11; ++r) {
    int blocks = 0;
    for (int c = 1; c <= kColumns; ++c) blocks += s.Drawn(c, r) && IsBlockOrShade(s.Char(c, r));
    EXPECT_GT(blocks, 10) << "logo row " << r;
  }
  // Signature and tag: text at the right of rows 13 and 14, nothing of the logo there.
  for (int r : {13, 14}) {
    const std::string right = Span(s, r, 61, 80);
    EXPECT_NE(right.find_first_not_of(std::string(" \0", 2)), std::string::npos) << "row " << r;
  }
  // Columns 29 to 52 hold the credit with no blank at either end, and nothing is drawn after
  // column 52.
  const std::string credit = Span(s, 25, 29, 52);
  EXPECT_NE(credit.find("VORNaX"), std::string::npos) << credit;
  EXPECT_NE(credit.front(), ' ');
  EXPECT_NE(credit.back(), ' ');
  ExpectUndrawn(s, 25, 53, 80);
}

TEST(PackappTitle, LogoOnRows2To8Only) {
  const art::Image& image = art::kPackappTitle;
  ASSERT_GE(image.length, 3);
  // After the foreground and background codes, the first code is 24, so drawing starts on row 2.
  EXPECT_EQ(image.bytes[2], 24) << "row 1 is skipped right after the two colour codes";
  const Screen s = Draw(image);
  for (int r = 2; r <= 8; ++r) {
    int blocks = 0;
    for (int c = 1; c <= kColumns; ++c) blocks += s.Drawn(c, r) && IsBlockOrShade(s.Char(c, r));
    EXPECT_GT(blocks, 10) << "row " << r;
  }
}

}  // namespace
