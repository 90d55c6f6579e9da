#include "shot/picture_output.h"

#include <exception>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/cp437.h"
#include "host/file_tail.h"
#include "host/headless_host.h"
#include "host/renderer.h"
#include "host/shown_text.h"
#include "pc/machine.h"
#include "pc/program_end.h"
#include "host/standard_output.h"
#include "shot/canvas_picture.h"
#include "shot/shot_output.h"
#include "shot/pack_files.h"
#include "shot/sauce.h"
#include "shot/shown_file.h"

namespace shot {
namespace {
constexpr int kRowBytes = pc::kScreenColumns * 2;
}  // namespace

PictureOutcome WritePicture(const PictureRequest& request, PictureRows& rows, const uint8_t* screen, bool screenOnly) {
  int last = pc::kScreenRows;
  if (!screenOnly)
    while (last > 0 && host::RowWidth(screen + (last - 1) * kRowBytes, false, true) == 0) --last;
  // Nothing at all to show still makes a picture: the blank screen.
  if (rows.rows + last == 0) last = pc::kScreenRows;
  try {
    AddPictureRows(rows, screen, last);
  } catch (const PictureTooTall&) {
    return {TooTallText(request.file), ""};
  }
  // The rows are the screen's: 80 columns, the VGA's font and colours, the look from the options
  // or the SAUCE record.
  Canvas canvas{};
  canvas.columns = pc::kScreenColumns;
  canvas.rows = rows.rows;
  canvas.cells = std::move(rows.cells);
  rows = PictureRows{};
  return WriteCanvasPicture(request, canvas);
}

std::string TooTallText(const std::string& file) {
  const std::string limit = std::to_string(kPictureRowLimit);
  return host::ShownText(file) + ": the picture would be more than " + limit + " rows high; --png draws at most " +
         limit;
}

PictureOutcome DrawFilePicture(const PictureRequest& request, const ShowRules& rules, bool screenOnly) {
  const std::string shownName = host::ShownText(request.file);
  std::string failure;
  try {
    FilePc pc;
    StartFilePc(pc);
    PictureRows rows{};
    if (!screenOnly) {
      pc.con.scrollListener = CollectLeavingRow;
      pc.con.scrollContext = &rows;
    }
    failure = ShowFile(pc, request.file, rules);
    if (failure.empty()) return WritePicture(request, rows, FinalScreen(pc), screenOnly);
  } catch (const PictureTooTall&) {
    // Stopped as soon as the rows pass the limit, long before the whole file is read.
    failure = TooTallText(request.file);
  } catch (const pc::ProgramEnd& end) {
    failure = shownName + ": ended with code " + std::to_string(end.code);
  } catch (const host::NoInput&) {
    failure = shownName + ": the file waits for a key, and there is no keyboard";
  } catch (const std::bad_alloc&) {
    failure = shownName + ": out of memory";
  } catch (const std::exception& e) {
    failure = shownName + ": " + host::ShownText(e.what());
  }
  return {failure, ""};
}

int PrintSauce(const std::string& file) {
  std::string tail, error;
  bool seekable = false;
  if (!ReadShownFileTail(file, kSauceTailBytes, true, tail, seekable, error)) {
    Say(host::ShownText(file) + ": " + error);
    return 1;
  }
  // Field bytes are code page 437: shown as their glyphs, so none reaches the terminal raw.
  std::string text;
  for (const std::string& line : DescribeSauce(FindSauce(tail))) {
    for (char c : line) pc::AppendGlyph(static_cast<uint8_t>(c), text);
    text += '\n';
  }
  host::WriteStandardOutput(text);  // a failure ends the run with main's "write error" line
  return 0;
}

}  // namespace shot
