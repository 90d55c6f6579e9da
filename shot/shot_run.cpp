#include "shot/shot_run.h"

#include <cstdio>
#include <string>

#include "host/standard_output.h"
#include "shot/batch_run.h"
#include "shot/picture_output.h"
#include "shot/shot_output.h"
#include "shot/shown_file.h"

namespace shot {
namespace {

void Say(const std::string& text) { std::fprintf(stderr, "packshot: %s\n", text.c_str()); }

}  // namespace

int RunPackshot(const Options& o) {
  if (o.batch) return RunBatch(o);
  if (o.sauce) return PrintSauce(o.file);
  if (o.png) {
    const PictureOutcome outcome = DrawFilePicture(o.picture, ShowRulesOf(o), o.screenOnly);
    if (!outcome.notice.empty()) Say(outcome.notice);
    if (outcome.failure.empty()) return 0;
    Say(outcome.failure);
    return 1;
  }
  // The cells written raw could send any sequence to the terminal (a crafted file would pick it).
  if (o.dump && host::StandardOutputIsTerminal()) {
    Say("will not write the binary dump to a terminal; redirect it");
    return 1;
  }
  Transcript transcript{};
  if (!o.dump) transcript = TranscriptFor(o.colour);

  FilePc pc;
  StartFilePc(pc);
  if (!o.dump && !o.screenOnly) {
    pc.con.scrollListener = PrintLeavingRow;
    pc.con.scrollContext = &transcript;
  }
  if (const std::string failure = ShowFile(pc, o.file, ShowRulesOf(o)); !failure.empty()) {
    Say(failure);
    return 1;
  }
  if (o.dump)
    WriteDump(pc.con, FinalScreen(pc));
  else
    PrintFinalScreen(transcript, FinalScreen(pc), o.screenOnly);
  return 0;
}

}  // namespace shot
