/*
 * Runs one packshot invocation from parsed Options. RunPackshot hands batches, --sauce and --list
 * to their own runners and refuses to write a binary dump to a terminal. Non-ANSI formats go to
 * ShowCanvasFile, ANSI pictures go to DrawFilePicture, and any other ANSI run shows the file on a
 * fresh FilePc and prints or dumps its final screen.
 */
#include "shot/shot_run.h"

#include <memory>
#include <string>

#include "host/shown_text.h"
#include "host/standard_output.h"
#include "shot/batch_run.h"
#include "shot/canvas_file.h"
#include "shot/canvas_picture.h"
#include "shot/canvas_text.h"
#include "shot/pack_files.h"
#include "shot/picture_output.h"
#include "shot/shot_output.h"
#include "shot/shown_file.h"

namespace shot {
namespace {

// A notice is printed even on success, and only a failure changes the status, to 1.
int Report(const PictureOutcome& outcome) {
  if (!outcome.notice.empty()) Say(outcome.notice);
  if (outcome.failure.empty()) return 0;
  Say(outcome.failure);
  return 1;
}

void FlushText(std::string& text) {
  host::WriteStandardOutput(text);
  text.clear();
}

// A file of another format: read whole into a drawing, then printed, dumped or drawn.
int ShowCanvasFile(const Options& o, Format format) {
  // Status 2, like a usage error, because these options cannot be honoured for a drawing.
  if (o.raw || o.closing || o.screenOnly || o.lineEnds != kit::LineEnds::Auto) {
    Say(host::ShownText(o.file) + ": " + FormatTitle(format) +
        " is read as a drawing, not shown on the PC's screen; --raw, --newline, --closing and --screen are for ANSI");
    return 2;
  }
  auto canvas = std::make_unique<Canvas>();
  if (const std::string failure = ReadCanvasFile(o.file, format, *canvas); !failure.empty()) {
    Say(failure);
    return 1;
  }
  if (o.png) return Report(WriteCanvasPicture(o.picture, *canvas));
  // The dump here is the drawing's cells and nothing else, unlike the ANSI dump, which adds the
  // cursor and attribute bytes.
  if (o.dump) {
    // The cells as they stand: a binary text file of the drawing's width.
    host::WriteStandardOutput(std::string_view(reinterpret_cast<const char*>(canvas->cells.data()), canvas->cells.size()));
    return 0;
  }
  const Transcript t = TranscriptFor(o.colour);
  std::string text;
  // FlushText is passed as the write callback, so the text buffer is emptied each time it is
  // written out.
  AppendCanvasText(*canvas, t.colour, t.depth, text, FlushText);
  return 0;
}

}  // namespace

int RunPackshot(const Options& o) {
  // These three modes come before the terminal test and the format detection, so neither of those
  // applies to them.
  if (o.batch) return RunBatch(o);
  if (o.sauce) return PrintSauce(o.file);
  if (o.list) return ListPack(o.file);
  // The cells written raw could send any sequence to the terminal (a crafted file would pick it).
  if (o.dump && host::StandardOutputIsTerminal()) {
    Say("will not write the binary dump to a terminal; redirect it");
    return 1;
  }
  // Detection runs only after the dump check, so a terminal is refused before the file is read.
  if (const Format format = FormatOfFile(o.file, o.formatGiven, o.format); format != Format::kAnsi)
    return ShowCanvasFile(o, format);
  if (o.png) return Report(DrawFilePicture(o.picture, ShowRulesOf(o), o.screenOnly));

  Transcript transcript{};
  // A dump has no printed text, so its transcript stays value-initialised.
  if (!o.dump) transcript = TranscriptFor(o.colour);
  FilePc pc;
  StartFilePc(pc);
  // With --screen only the final rows are wanted, so scrolled rows are not collected.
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
