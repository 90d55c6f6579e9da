#include "apply/application_form.h"

#include "apply/answer_reader.h"
#include "apply/application_record.h"
#include "apply/closing_notice.h"
#include "apply/form_drawing.h"
#include "apply/record_file.h"
#include "apply/role_selector.h"
#include "art/images.h"
#include "kit/console.h"
#include "kit/mouse_driver.h"
#include "kit/pipe_text.h"
#include "kit/program_end.h"
#include "kit/saved_screens.h"
#include "kit/screen_image.h"
#include "kit/slide_in.h"
#include "kit/video_detect.h"

namespace apply {
namespace {

constexpr uint8_t kTitleSlot = 1;
constexpr int kQuestionRow = 14;
constexpr uint8_t kDot = kAnswerDot;

// What the form keeps while it runs: the record, the answer being stored and the file's stem.
struct FormState {
  kit::Console con;
  kit::VideoState video;
  kit::ScreenSlots slots;
  ApplicationRecord record;
  kit::CountedString<255> answer;
  kit::CountedString<255> fileStem;
};

void StartUp(FormState& s, pc::Machine& m) {
  kit::InitConsole(s.con, m);
  kit::DetectVideo(m, s.video);
  s.video.zeroShapeHidesCursor = true;
  // The form never uses the mouse; a driver is only reset, and its answer does not matter.
  if (kit::MouseVectorSet(s.con)) kit::MouseReset(s.con);
  kit::InitScreenSlots(s.con, s.slots);
  s.con.breakCheck = false;  // Ctrl-Break arrives as a key byte 3 and is dropped
}

// The title grows out of the middle of the screen: its left half towards the left edge, then
// its right half towards the right edge.
void ShowTitle(FormState& s, pc::Machine& m) {
  kit::ClearScreen(s.con);
  kit::SetForeground(s.con, 2);
  kit::DrawScreenImage(art::kPackappTitle.bytes, pc::SegmentBytes(m, pc::kColourSegment),
                       art::kPackappTitle.length);
  kit::SaveToSlot(s.con, s.video, s.slots, kTitleSlot);
  kit::ClearScreen(s.con);
  kit::SlideInWindow(s.con, s.video, s.slots, kTitleSlot, 2, 1, 1, 40, 24);
  kit::SlideInWindow(s.con, s.video, s.slots, kTitleSlot, 3, 40, 1, 80, 24);
}

void DrawFrame(kit::Console& con, std::initializer_list<int> rows) {
  for (int row : rows) {
    kit::GoToCell(con, 1, row);
    if (row == kAnswerRow) {
      DrawRule(con, 7, kDot);
    } else {
      DrawRule(con, 8, kRuleChar);
    }
  }
}

// A free-text question at its column of the question line; the answer lands in s.answer.
void Ask(FormState& s, int column, const kit::CountedString<255>& question, uint8_t maxLength) {
  ResetAnswerArea(s.con, column);
  kit::WritePipeText(s.con, question);
  ReadAnswer(s.con, s.answer, maxLength);
}

bool AskYesNoAt(FormState& s, int column, const kit::CountedString<255>& question) {
  ResetAnswerArea(s.con, column);
  kit::WritePipeText(s.con, question);
  return AskYesNo(s.con);
}

// "|15<word> n|07 ": the word and the line number in white, then a grey blank.
kit::CountedString<255> NumberedQuestion(std::string_view word, uint16_t lineNumber) {
  kit::CountedString<255> text = "|15";
  text.Append(word);
  text.Append(' ');
  char digits[6];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + lineNumber % 10);
    lineNumber /= 10;
  } while (lineNumber != 0);
  while (n > 0) text.Append(static_cast<uint8_t>(digits[--n]));
  text.Append("|07 ");
  return text;
}

void AskQuestions(FormState& s) {
  ApplicationRecord& r = s.record;
  kit::GoToCell(s.con, 20, kQuestionRow);  // the first question finds the frame fresh
  kit::WritePipeText(s.con, "|15Please type in your REAL Full name.|07 ");
  ReadAnswer(s.con, s.answer, 15);
  r.FullName = s.answer;

  Ask(s, 30, "|15Type in your handle|07. ", 35);
  r.Handle = s.answer;
  Ask(s, 27, "|15Type in your voice number|07: ", 13);
  r.VoiceNumber = s.answer;

  r.IsSysOp = AskYesNoAt(s, 30, "|15Are you a SysOp? |11[|03y|11/|03N|11]|07: ");
  if (r.IsSysOp) {
    Ask(s, 28, "|15What is your boards name|07: ", 35);
    r.BoardName = s.answer;
    Ask(s, 28, "|15What is your boards number|07: ", 13);
    r.BoardNumber = s.answer;
    r.InNets = AskYesNoAt(s, 28, "|15Are you in any nets? |11[|03y|11/|03N|11]|07: ");
    if (r.InNets) {
      ResetAnswerArea(s.con, 13);
      kit::WritePipeText(s.con, "|15Please list the nets you are in.  You have 3 lines.");
      kit::PromptAnyKey(s.con);
      for (uint16_t line = 1; line <= 3; ++line) {
        Ask(s, 35, NumberedQuestion("Net", line), 80);
        r.Nets[line - 1] = s.answer;
      }
    }
  }

  ResetAnswerArea(s.con, 10);
  kit::SetForeground(s.con, 15);
  kit::ConsoleWrite(s.con, "Please list your existing affiliations.  You have 2 Lines.");
  kit::PromptAnyKey(s.con);
  for (uint16_t line = 1; line <= 2; ++line) {
    Ask(s, 35, NumberedQuestion("Affiliation", line), 35);
    r.Affiliations[line - 1] = s.answer;
  }
}

void AskFileStem(FormState& s) {
  kit::ClearScreen(s.con);
  kit::RestoreFromSlot(s.con, s.video, s.slots, kTitleSlot);
  DrawFrame(s.con, {10, kAnswerRow, 12});
  Ask(s, 13, "|15Please type in the first 8 letters of your boards name.|07", 8);
  s.fileStem = s.answer;
}

}  // namespace

void RunApplicationForm(pc::Machine& m, const FormSettings& settings) {
  FormState s{};
  StartUp(s, m);
  ShowTitle(s, m);
  DrawFrame(s.con, {10, 12, kAnswerRow});
  AskQuestions(s);
  SelectRoles(s.con, s.record);
  AskFileStem(s);

  kit::ClearScreen(s.con);
  kit::GoToCell(s.con, 1, 7);
  kit::WritePipeText(s.con,
                     "|15Thank You, Please Wait While We Process Your |02VORN|15a|02X |15Application");
  WriteApplicationFile(s.con, s.record, s.fileStem);
  WriteClosingNotice(s.con, s.video, settings);
  kit::EndProgram(0);
}

}  // namespace apply
