/*
 * Produces packshot's text output. TranscriptFor decides on colour and colour depth from the
 * option and the environment. PrintLeavingRow, installed as the console's scroll listener, appends
 * each row as it scrolls off and writes the text out in chunks. PrintFinalScreen adds the
 * remaining screen and writes everything. WriteDump instead writes the raw screen bytes followed
 * by three bytes of state.
 */
#include "shot/shot_output.h"

#include <cstdio>
#include <cstdlib>

#include "host/standard_output.h"
#include "pc/machine.h"

namespace shot {
namespace {

// Each cell takes two bytes, a character and an attribute.
constexpr int kRowBytes = pc::kScreenColumns * 2;

void Flush(Transcript& t) {
  host::WriteStandardOutput(t.text);
  t.text.clear();
}

}  // namespace

Transcript TranscriptFor(const std::string& colourWhen) {
  Transcript t{};
  // Only a NO_COLOR that is set and not empty turns colour off; it does this only under auto, and
  // "always" ignores it.
  const char* noColour = std::getenv("NO_COLOR");
  t.colour = colourWhen == "always" || (colourWhen == "auto" && host::StandardOutputIsTerminal() &&
                                        !(noColour && *noColour) && !host::DumbTerminal(std::getenv("TERM")));
  t.depth = host::ColourDepthFor(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("TMUX"));
  return t;
}

void PrintLeavingRow(void* context, const kit::Console& con) {
  // When the window does not start at the screen's first row, the rows that scroll are not
  // printed.
  if (con.windowTop != 0) return;
  auto& t = *static_cast<Transcript*>(context);
  const pc::Machine& m = *con.pc;
  host::AppendRowAsLine(pc::SegmentBytes(m, pc::VisibleSegment(m)), false, t.colour, t.depth, "\n", t.text);
  // Writes out at 64 KiB, so a long file never holds all of its rows in memory.
  if (t.text.size() >= 1 << 16) Flush(t);
}

void PrintFinalScreen(Transcript& t, const uint8_t* screen, bool screenOnly) {
  int rows = pc::kScreenRows;
  // Trailing rows that show nothing are dropped. If only rows 1 to 3 have content, exactly 3 lines
  // are printed.
  if (!screenOnly)
    while (rows > 0 && host::RowWidth(screen + (rows - 1) * kRowBytes, false, t.colour) == 0) --rows;
  for (int y = 0; y < rows; ++y) host::AppendRowAsLine(screen + y * kRowBytes, false, t.colour, t.depth, "\n", t.text);
  Flush(t);
}

void WriteDump(kit::Console& con, const uint8_t* screen) {
  std::string dump(reinterpret_cast<const char*>(screen), pc::kScreenBytes);
  dump += static_cast<char>(kit::CursorColumn(con));
  dump += static_cast<char>(kit::CursorRow(con));
  dump += static_cast<char>(con.attribute);
  host::WriteStandardOutput(dump);
}

void Say(const std::string& text) { std::fprintf(stderr, "packshot: %s\n", text.c_str()); }

}  // namespace shot
