// packapp's whole form on the script host: the screens it shows, its branches, and the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "apply/application_form.h"
#include "apply/closing_notice.h"
#include "apply_fixture.h"
#include "art/images.h"
#include "kit/screen_image.h"
#include "pc/power_on.h"
#include "pc/program_end.h"
#include "pc/scan_codes.h"
#include "support/pc_fixture.h"
#include "support/screen.h"

namespace {

using apply_test::ScratchFolder;
using Frame = std::array<uint8_t, pc::kScreenBytes>;

const std::string kRule(79, '\xC4');
const std::string kDots(79, '\xF9');

struct FormRun : support::Pc<> {
  ScratchFolder dir;
  int code = -1;

  FormRun() { host.recordFrames = true; }
  void Go(const apply::FormSettings& settings = apply::DefaultFormSettings()) {
    try {
      apply::RunApplicationForm(*m, settings);
    } catch (const pc::ProgramEnd& end) {
      code = end.code;
    }
  }
  // The first frame whose row shows text from column on, or null.
  const Frame* FrameWith(int row, int column, const std::string& text) const {
    for (const Frame& f : host.frames)
      if (FrameRow(f, row).compare(column - 1, text.size(), text) == 0) return &f;
    return nullptr;
  }
  static std::string FrameRow(const Frame& f, int row) { return support::FrameRow(f, row); }
  static uint8_t FrameAttr(const Frame& f, int column, int row) {
    return f[((row - 1) * 80 + column - 1) * 2 + 1];
  }
};

// The keys of a whole run as a SysOp in nets, with the bytes its file must hold.
void ScriptSysOpInNets(host::ScriptHost& h) {
  h.Type("Ada Lovelace Byron");  // 18 typed, 15 taken
  h.Type("\b\b\b B.\r");          // "Ada Lovelace B."
  h.Type("\x10" "4Quill\r");      // Ctrl-P 4: a red echo
  h.Type("\r");                    // no voice number
  h.Type("y");
  h.Type("Gloom Pit\r");
  h.Type("555-0199\r");
  h.Type("Y");
  h.Key(pc::key::kEnter);          // the nets notice's key
  h.Type("ArtNet\rPixelNet\rANSiNet\r");
  h.Type("z");                     // the affiliations notice's key
  h.Type("Sable\r\r");
  // Roles: Distribution Site, VGA Artist and Coder; a letter only beeps.
  for (uint16_t w : {pc::key::kUp, pc::key::kEnter, pc::key::kDown, pc::key::kDown,
                     pc::key::kEnter, pc::key::kRight, pc::key::kRight, pc::key::kRight,
                     pc::key::kRight, pc::key::kEnter})
    h.Key(w);
  h.Type("q\x1b");
  h.Type("GloomPitBBS\r");         // the stem keeps its first 8
}

void Put(std::string& bytes, size_t offset, const std::string& text) {
  bytes[offset] = static_cast<char>(text.size());
  bytes.replace(offset + 1, text.size(), text);
}

std::string SysOpInNetsBytes() {
  std::string b(580, '\0');
  Put(b, 0, "Ada Lovelace B.");
  Put(b, 36, "Quill");
  Put(b, 72, "");
  b[86] = 0x62;  // bits 1, 5 and 6
  Put(b, 123, "Sable");
  Put(b, 204, "");
  b[285] = 1;
  Put(b, 286, "Gloom Pit");
  Put(b, 322, "555-0199");
  b[336] = 1;
  Put(b, 337, "ArtNet");
  Put(b, 418, "PixelNet");
  Put(b, 499, "ANSiNet");
  return b;
}

TEST(ApplicationForm, ASysOpInNetsGetsEveryAnswerInTheFile) {
  FormRun run;
  ScriptSysOpInNets(run.host);
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.host.ScriptDone());
  EXPECT_EQ(run.dir.Names(), std::vector<std::string>{"GloomPit.APP"});
  const std::string file = run.dir.Read("GloomPit.APP");
  EXPECT_EQ(file.size(), 580u);
  EXPECT_EQ(file, SysOpInNetsBytes());

  // Both notices were shown with their key prompts.
  const Frame* nets = run.FrameWith(14, 13, "Please list the nets you are in.  You have 3 lines.");
  ASSERT_NE(nets, nullptr);
  EXPECT_EQ(FormRun::FrameRow(*nets, 24).substr(0, 25), "Hit ANY key to continue..");
  const Frame* affiliations =
      run.FrameWith(14, 10, "Please list your existing affiliations.  You have 2 Lines.");
  ASSERT_NE(affiliations, nullptr);
  EXPECT_EQ(FormRun::FrameAttr(*affiliations, 10, 14), 0x0F);
  EXPECT_EQ(FormRun::FrameRow(*affiliations, 24).substr(0, 25), "Hit ANY key to continue..");
  // The handle was echoed in red after Ctrl-P 4.
  const Frame* handle = run.FrameWith(11, 1, "Quill");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(FormRun::FrameAttr(*handle, 1, 11), 0x04);
  // The letter in the role selector beeped, once.
  size_t bells = 0;
  for (const auto& tone : run.host.tones) bells += tone.hz != 0;
  EXPECT_EQ(bells, 1u);
}

TEST(ApplicationForm, EachQuestionStandsAtItsColumnInItsColours) {
  FormRun run;
  ScriptSysOpInNets(run.host);
  run.Go();
  struct Question {
    int column;
    std::string words, tail;  // white words, then the grey rest
  };
  const Question questions[] = {
      {20, "Please type in your REAL Full name.", " "},
      {30, "Type in your handle", ". "},
      {27, "Type in your voice number", ": "},
      {30, "Are you a SysOp? ", "[y/N]: "},
      {28, "What is your boards name", ": "},
      {28, "What is your boards number", ": "},
      {28, "Are you in any nets? ", "[y/N]: "},
      {35, "Net 1", " "},
      {35, "Net 2", " "},
      {35, "Net 3", " "},
      {35, "Affiliation 1", " "},
      {35, "Affiliation 2", " "},
      {13, "Please type in the first 8 letters of your boards name.", ""},
  };
  for (const Question& q : questions) {
    const Frame* f = run.FrameWith(14, q.column, q.words + q.tail);
    ASSERT_NE(f, nullptr) << q.words;
    const std::string row = FormRun::FrameRow(*f, 14);
    EXPECT_EQ(row.find_first_not_of(' '), static_cast<size_t>(q.column - 1)) << q.words;
    for (size_t i = 0; i < q.words.size(); ++i) {
      if (q.words[i] == ' ') continue;
      EXPECT_EQ(FormRun::FrameAttr(*f, q.column + i, 14), 0x0F) << q.words;
    }
    if (q.tail == "[y/N]: ") {
      const uint8_t colours[] = {0x0B, 0x03, 0x0B, 0x03, 0x0B, 0x07};
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(FormRun::FrameAttr(*f, q.column + q.words.size() + i, 14), colours[i]) << q.words;
    } else if (!q.tail.empty()) {
      EXPECT_EQ(FormRun::FrameAttr(*f, q.column + q.words.size(), 14), 0x07) << q.words;
    }
    // The frame around it: rules on rows 10 and 12, an answer line of dots in between.
    EXPECT_EQ(FormRun::FrameRow(*f, 10).substr(0, 79), kRule) << q.words;
    EXPECT_EQ(FormRun::FrameRow(*f, 12).substr(0, 79), kRule) << q.words;
    EXPECT_EQ(FormRun::FrameAttr(*f, 40, 10), 0x08);
    EXPECT_EQ(FormRun::FrameAttr(*f, 40, 12), 0x08);
    EXPECT_EQ(FormRun::FrameAttr(*f, 79, 11), 0x07);
  }
}

// Every step of the slide is seen, in order: the left half grows from column 40 towards the
// left edge (saved column 1 first), then the right half from column 40 towards the right edge
// (saved column 80 first).
TEST(ApplicationForm, TheTitleGrowsFromTheMiddleLeftHalfFirst) {
  FormRun run;
  run.host.Type("\x1b");  // leave at the first answer
  run.Go();
  EXPECT_EQ(run.code, 0);
  Frame title{};
  for (size_t i = 0; i < title.size(); i += 2) title[i] = ' ', title[i + 1] = 0x07;
  kit::DrawScreenImage(art::kPackappTitle.bytes, title.data(), art::kPackappTitle.length);
  Frame blank{};
  for (size_t i = 0; i < blank.size(); i += 2) blank[i] = ' ', blank[i + 1] = 0x02;

  auto copyColumn = [&](Frame& to, int toColumn, int fromColumn) {
    for (int r = 0; r < 24; ++r)
      for (int b = 0; b < 2; ++b)
        to[(r * 80 + toColumn - 1) * 2 + b] = title[(r * 80 + fromColumn - 1) * 2 + b];
  };
  std::vector<Frame> steps;
  for (int k = 1; k <= 40; ++k) {
    Frame f = blank;
    for (int i = 0; i < k; ++i) copyColumn(f, 41 - k + i, 1 + i);
    steps.push_back(f);
  }
  for (int k = 1; k <= 41; ++k) {
    Frame f = steps[39];
    for (int i = 0; i < k; ++i) copyColumn(f, 40 + i, 81 - k + i);
    steps.push_back(f);
  }
  auto sameRows1To24 = [](const Frame& a, const Frame& b) {
    return std::equal(a.begin(), a.begin() + 9 * 160, b.begin());  // below, the form is drawn next
  };
  size_t seen = 0;
  for (const Frame& f : run.host.frames) {
    while (seen < steps.size() && seen > 0 && sameRows1To24(steps[seen], steps[seen - 1])) ++seen;
    if (seen < steps.size() && sameRows1To24(f, steps[seen])) ++seen;
  }
  EXPECT_EQ(seen, steps.size()) << "the slide stopped showing as expected after step " << seen;
  // In the end, rows 1-8 show the whole title, in its colours.
  for (int row = 1; row <= 8; ++row)
    for (int c = 1; c <= 80; ++c) {
      EXPECT_EQ(support::CharAt(*run.m, c, row), title[((row - 1) * 80 + c - 1) * 2]) << c << "," << row;
      EXPECT_EQ(run.Attr(c, row), title[((row - 1) * 80 + c - 1) * 2 + 1]) << c << "," << row;
    }
}

TEST(ApplicationForm, TheTitleTakesEightyOneStepsOfTwentyMilliseconds) {
  FormRun run;
  run.host.KeyAt(1619, pc::key::kEscape);  // too early: the title is still sliding
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.host.NowMs(), 1620u);
}

TEST(ApplicationForm, NoSysOpLeavesEverythingFromByte285Zero) {
  FormRun run;
  run.host.Type("Bo Brush\rbrush\r555-1234\rn");
  run.host.Type("k");  // the affiliations notice's key
  run.host.Type("Sable\rMosaic\r\x1b" "BRUSH\r");
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.FrameWith(14, 28, "What is your boards name"), nullptr);
  EXPECT_EQ(run.FrameWith(14, 13, "Please list the nets"), nullptr);
  std::string expected(580, '\0');
  Put(expected, 0, "Bo Brush");
  Put(expected, 36, "brush");
  Put(expected, 72, "555-1234");
  Put(expected, 123, "Sable");
  Put(expected, 204, "Mosaic");
  EXPECT_EQ(run.dir.Read("BRUSH.APP"), expected);
}

TEST(ApplicationForm, ASysOpWithoutNetsSeesNoNetsNotice) {
  FormRun run;
  run.host.Type("Cy\rcy\r\ryBoard\r1\rN");
  run.host.Type("k\r\r\x1b" "cy\r");
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.FrameWith(14, 13, "Please list the nets"), nullptr);
  EXPECT_EQ(run.FrameWith(14, 35, "Net 1"), nullptr);
  std::string expected(580, '\0');
  Put(expected, 0, "Cy");
  Put(expected, 36, "cy");
  expected[285] = 1;
  Put(expected, 286, "Board");
  Put(expected, 322, "1");
  EXPECT_EQ(run.dir.Read("cy.APP"), expected);
}

// An arrow answers No and leaves its scan code, which the affiliations notice takes as its key:
// the next letters go into the first affiliation whole.
TEST(ApplicationForm, AnExtendedKeyAtAYesNoQuestionAnswersNoAndItsSecondByteMovesOn) {
  for (uint16_t word : {pc::key::kUp, pc::key::FunctionKey(1), pc::key::kHome}) {
    FormRun run;
    run.host.Type("Di\rdi\r\r");
    run.host.Key(word);
    run.host.Type("Sable\r\r\x1b" "di\r");
    run.Go();
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(run.host.ScriptDone());
    EXPECT_NE(run.FrameWith(11, 1, "No"), nullptr);
    std::string expected(580, '\0');
    Put(expected, 0, "Di");
    Put(expected, 36, "di");
    Put(expected, 123, "Sable");
    EXPECT_EQ(run.dir.Read("di.APP"), expected) << word;
  }
}

// Notes when the answer line starts showing "Yes" and when it stops, on the virtual clock.
class AnswerLineWatch : public host::ScriptHost {
 public:
  uint64_t shownAt = 0, goneAt = 0;
  bool showing = false;
  void Service(pc::Machine& m, int waitMs) override {
    const bool yes = support::ScreenRow(m, 11).rfind("Yes\xF9", 0) == 0;
    if (yes && !showing && shownAt == 0) shownAt = NowMs();
    if (!yes && showing && goneAt == 0) goneAt = NowMs();
    showing = yes;
    ScriptHost::Service(m, waitMs);
  }
};

// y at a yes/no question: "Yes" stands on the answer line for 100 ms, then the next question's
// dots paint it over.
TEST(ApplicationForm, YesShowsOnTheAnswerLineForOneHundredMilliseconds) {
  ScratchFolder dir;
  AnswerLineWatch h;
  auto m = std::make_unique<pc::Machine>();
  pc::PowerOn(*m, pc::Adapter::Vga, &h);
  h.Type("J\rj\r\ry");
  h.Type("\x1b");  // the board name's answer: the end
  EXPECT_EQ(apply_test::EndCode([&] { apply::RunApplicationForm(*m, apply::DefaultFormSettings()); }), 0);
  ASSERT_NE(h.shownAt, 0u);
  ASSERT_NE(h.goneAt, 0u);
  EXPECT_EQ(h.goneAt - h.shownAt, 100u);
  EXPECT_EQ(support::ScreenRow(*m, 14).substr(27, 24), "What is your boards name");
}

TEST(ApplicationForm, EscapeAtAnyAnswerAbortsWithoutAFile) {
  // The keys up to each answer of a SysOp in nets; Escape follows.
  const std::vector<std::string> before = {
      "",                                  // full name
      "A\r",                               // handle
      "A\rb\r",                            // voice number
      "A\rb\r\ry",                         // board name
      "A\rb\r\ryB\r",                      // board number
      "A\rb\r\ryB\r1\rYk",                 // net 1
      "A\rb\r\ryB\r1\rYkn\r",              // net 2
      "A\rb\r\ryB\r1\rYkn\rn\r",           // net 3
      "A\rb\r\ryB\r1\rYkn\rn\rn\rk",       // affiliation 1
      "A\rb\r\ryB\r1\rYkn\rn\rn\rka\r",    // affiliation 2
      "A\rb\r\ryB\r1\rYkn\rn\rn\rka\ra\r\x1b" "GLOOM",  // the file stem, after the roles
  };
  for (const std::string& keys : before) {
    FormRun run;
    run.host.Type(keys);
    run.host.Type("\x1b");
    run.Go();
    EXPECT_EQ(run.code, 0) << keys;
    EXPECT_TRUE(run.host.ScriptDone()) << keys;
    EXPECT_TRUE(run.dir.Names().empty()) << keys;
    EXPECT_NE(run.Row(11).find(" -- Aborting"), std::string::npos) << keys;
    EXPECT_EQ(run.Cursor(), std::make_pair(1, 21)) << keys;
  }
}

TEST(ApplicationForm, EscapeAtAYesNoQuestionIsANo) {
  FormRun run;
  run.host.Type("E\re\r\r\x1bk\r\r\x1b" "e\r");
  run.Go();
  EXPECT_EQ(run.code, 0);
  std::string expected(580, '\0');
  Put(expected, 0, "E");
  Put(expected, 36, "e");
  EXPECT_EQ(run.dir.Read("e.APP"), expected);
}

TEST(ApplicationForm, ClosingNoticeNamesTheBoardAndItsPasswordAndStays) {
  FormRun run;
  run.host.Type("F\rf\r\rn k\r\r\x1b" "f\r");
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.Row(7), "Thank You, Please Wait While We Process Your VORNaX Application");
  EXPECT_EQ(run.Row(8), "Done.. Please Upload It Now To GloomPit - (555) 013-4477");
  EXPECT_EQ(run.Row(9), "[NUP] - \"Hollow Fig Breeze\"");
  for (int row : {1, 2, 6, 10, 11, 12, 14, 24}) EXPECT_EQ(run.Row(row), "") << row;
  EXPECT_EQ(run.Cursor(), std::make_pair(28, 9));
  // Colours: the group's name green with a white a, the board's name in grey and white.
  const char* vornax = "VORNaX";
  const uint8_t groupColours[] = {0x02, 0x02, 0x02, 0x02, 0x0F, 0x02};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(run.Attr(46 + i, 7), groupColours[i]) << vornax[i];
  const uint8_t boardColours[] = {0x08, 0x07, 0x0F, 0x0F, 0x0F, 0x08, 0x07, 0x0F};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(run.Attr(32 + i, 8), boardColours[i]) << i;
  const uint8_t phoneColours[] = {7, 15, 15, 15, 7, 8, 15, 15, 15, 8, 15, 15, 15, 15};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(run.Attr(43 + i, 8), phoneColours[i]) << i;
  EXPECT_EQ(run.Attr(1, 9), 0x0B);
  EXPECT_EQ(run.Attr(2, 9), 0x03);
  for (int c = 9; c <= 27; ++c) EXPECT_EQ(run.Attr(c, 9), 0x0F) << c;
}

TEST(ApplicationForm, SettingsShowAsGlyphsCutToTheirRows) {
  FormRun run;
  run.host.Type("G\rg\r\rn k\r\r\x1b" "g\r");
  apply::FormSettings settings;
  settings.boardPhone = std::string_view("+44\r\n20|15\x07\x08\x1b[2J" + std::string(40, '9'));
  settings.password = std::string_view("pa\rss\n\x07\x08|07" + std::string(100, 'w'));
  run.Go(settings);
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.host.tones.empty()) << "a BEL in a setting must not ring";
  const std::string phone = std::string("+44\r\n20|15\x07\x08\x1b[2J") + std::string(40, '9');
  EXPECT_EQ(support::ScreenRow(*run.m, 8).substr(42), phone.substr(0, 38));
  const std::string password = "pa\rss\n\x07\x08|07" + std::string(100, 'w');
  EXPECT_EQ(support::ScreenRow(*run.m, 9), "[NUP] - \"" + password.substr(0, 69) + "\" ");
  EXPECT_EQ(run.Row(10), "");
  EXPECT_EQ(run.Cursor(), std::make_pair(80, 9));
}

TEST(ApplicationForm, AStemThatLeavesTheFolderGivesTheMessageAndNoFile) {
  for (const char* stem : {"../x", "..\\x"}) {
    FormRun run;
    run.host.Type("H\rh\r\rn k\r\r\x1b");
    run.host.Type(stem);
    run.host.Type("\r");
    run.Go();
    EXPECT_EQ(run.code, 0) << stem;
    EXPECT_EQ(run.Row(2), "Error creating Application -- halting..") << stem;
    EXPECT_EQ(run.Row(7), "") << "the thank-you line is cleared away";
    EXPECT_TRUE(run.dir.Names().empty()) << stem;
    EXPECT_FALSE(std::filesystem::exists(run.dir.path.parent_path() / "x.APP")) << stem;
  }
}

TEST(ApplicationForm, ABreakIsDroppedNotAnEnd) {
  FormRun run;
  run.host.Type("I");
  run.host.Break();
  run.host.Type("\ri\r\rn k\r\r\x1b" "i\r");
  run.Go();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.dir.Read("i.APP").substr(0, 2), std::string("\x01I", 2));
}

}  // namespace
