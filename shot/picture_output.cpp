#include "shot/picture_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "host/file_tail.h"
#include "host/png_file.h"
#include "host/renderer.h"
#include "host/shown_text.h"
#include "pc/palette.h"
#include "shot/cell_picture.h"
#include "shot/pack_files.h"
#include "shot/sauce.h"

namespace shot {
namespace {

constexpr int kRowBytes = pc::kScreenColumns * 2;

struct Drawing {
  const PictureRows* rows;
  PictureLook look;
};

void DrawLine(void* context, int y, uint8_t* line) {
  const auto& d = *static_cast<const Drawing*>(context);
  DrawCellLine(d.rows->cells.data() + static_cast<size_t>(y / kGlyphLines) * kRowBytes, y % kGlyphLines, d.look,
               line);
}

}  // namespace

int WritePicture(const PictureRequest& request, PictureRows& rows, const uint8_t* screen, bool screenOnly) {
  int last = pc::kScreenRows;
  if (!screenOnly)
    while (last > 0 && host::RowWidth(screen + (last - 1) * kRowBytes, false, true) == 0) --last;
  // Nothing at all to show still makes a picture: the blank screen.
  if (rows.rows + last == 0) last = pc::kScreenRows;
  try {
    AddPictureRows(rows, screen, last);
  } catch (const PictureTooTall&) {
    ReportTooTall(request.file);
    return 1;
  }

  // The record only sets what the options leave open; a pipe cannot be read twice, so its
  // record is not known here.
  SauceLook fromSauce{};
  if (request.ice == Choice::kFromSauce || request.nineDots == Choice::kFromSauce) {
    std::string tail, error;
    bool seekable = false;
    if (ReadShownFileTail(request.file, kSauceTailBytes, false, tail, seekable, error))
      fromSauce = SauceLookOf(FindSauce(tail));
  }
  Drawing drawing{&rows, {}};
  drawing.look.ice = request.ice == Choice::kFromSauce ? fromSauce.ice : request.ice == Choice::kOn;
  drawing.look.nineDots = request.nineDots == Choice::kFromSauce ? fromSauce.nineDots : request.nineDots == Choice::kOn;

  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = pc::VgaColour(i);
  std::string error;
  if (!host::WriteIndexedPng(request.out, PictureWidth(drawing.look), rows.rows * kGlyphLines, palette, 16, DrawLine,
                             &drawing, error)) {
    std::fprintf(stderr, "packshot: %s: %s\n", host::ShownText(request.out).c_str(), error.c_str());
    return 1;
  }
  return 0;
}

void ReportTooTall(const std::string& file) {
  std::fprintf(stderr, "packshot: %s: the picture would be more than %d rows high; --png draws at most %d\n",
               host::ShownText(file).c_str(), kPictureRowLimit, kPictureRowLimit);
}

int PrintSauce(const std::string& file) {
  std::string tail, error;
  bool seekable = false;
  if (!ReadShownFileTail(file, kSauceTailBytes, true, tail, seekable, error)) {
    std::fprintf(stderr, "packshot: %s: %s\n", host::ShownText(file).c_str(), error.c_str());
    return 1;
  }
  // Field bytes are code page 437: shown as their glyphs, so none reaches the terminal raw.
  std::string text;
  for (const std::string& line : DescribeSauce(FindSauce(tail))) {
    for (char c : line) pc::AppendGlyph(static_cast<uint8_t>(c), text);
    text += '\n';
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "packshot: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace shot
