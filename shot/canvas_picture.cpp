/*
 * Turns a canvas into a PNG. It checks the canvas's shape, then reads the file's SAUCE tail only
 * when the options and the file leave a choice open. It then settles ice and nine dots, picks the
 * glyphs, and prepares the drawing. A picture over the pixel limit is refused; otherwise an
 * indexed or RGB PNG is written through line callbacks. Failures and notices return as text in
 * PictureOutcome.
 */
#include "shot/canvas_picture.h"

#include <cstdio>
#include <string>

#include "host/png_file.h"
#include "host/shown_text.h"
#include "shot/carried_fonts.h"
#include "shot/pack_files.h"
#include "shot/picture_rows.h"
#include "shot/sauce.h"
#include "shot/vga_font.h"

namespace shot {
namespace {

// Past this many pixels a picture is refused: it would take minutes and fill a disk, and few
// readers open it.
constexpr long kPixelLimit = 1L << 30;

// The option wins, then the file, then the record. For example, kFromSauce with Said::kNothing and
// sauce true gives true, while kOff gives false whatever the file or record says.
bool Decide(Choice option, Said file, bool sauce) {
  if (option != Choice::kFromSauce) return option == Choice::kOn;
  if (file != Said::kNothing) return file == Said::kOn;
  return sauce;
}

// The size check ties lines to glyphs * height, which is exactly the range the glyph lookups in
// the drawing index.
bool ValidFont(const CanvasFont& f) {
  return f.height >= 1 && f.height <= 32 && (f.glyphs == 256 || f.glyphs == 512) &&
         f.lines.size() == static_cast<size_t>(f.glyphs) * f.height;
}

// Why the cells cannot be drawn, or "" when they can.
std::string DamageOf(const Canvas& c) {
  // These three checks let the line drawers index rows * columns * 2 cell bytes without going past
  // cells.
  if (c.columns < 1 || c.columns > kCanvasColumnLimit) return "the drawing is " + std::to_string(c.columns) + " columns wide";
  if (c.rows < 0 || c.rows > kPictureRowLimit) return "the drawing is " + std::to_string(c.rows) + " rows high";
  if (c.cells.size() != static_cast<size_t>(c.rows) * c.columns * 2) return "the drawing's cells do not fill it";
  return "";
}

PictureOutcome Failed(const std::string& file, const std::string& why) {
  return PictureOutcome{host::ShownText(file) + ": " + why, ""};
}

// The glyphs: the --font option's, else the file's own font, else the font the file or its
// record names, else the VGA's. A name with no font here is drawn in the VGA font, with a word.
Glyphs ChooseGlyphs(const PictureRequest& request, const Canvas& canvas, const SauceLook& sauce, CanvasFont& carried,
                    bool& ega, std::string& notice) {
  const Glyphs vga{&kVgaFont8x16[0][0], 16, 256};
  ega = false;
  std::string name = request.font;
  if (name.empty() && canvas.hasFont) {
    if (ValidFont(canvas.font)) {
      // A 14-line font marks the EGA's 350-line mode, which AspectOf uses under dosAspect.
      ega = canvas.font.height == 14;
      return {canvas.font.lines.data(), canvas.font.height, canvas.font.glyphs};
    }
    notice = host::ShownText(request.file) + ": the file's font is damaged; drawn in " + kDefaultFontName;
    return vga;
  }
  // The name the file itself carries comes before the record's.
  if (name.empty()) name = !canvas.fontName.empty() ? canvas.fontName : sauce.fontName;
  if (name.empty()) return vga;
  // The named font is copied into `carried`, which the returned Glyphs point into. It is declared
  // in WriteCanvasPicture so that it lives as long as the drawing does.
  if (!CarriedFontNamed(name, carried, ega)) {
    notice = host::ShownText(request.file) + ": no font \"" + host::ShownText(name) + "\" here; drawn in " +
             kDefaultFontName;
    return vga;
  }
  return {carried.lines.data(), carried.height, carried.glyphs};
}

// Adapters for host::PixelLines: the context is the CanvasDrawing prepared below.
void DrawLine(void* context, int y, uint8_t* line) { DrawCanvasLine(*static_cast<const CanvasDrawing*>(context), y, line); }
void DrawPackedLine(void* context, int y, uint8_t* line) {
  DrawCanvasPackedLine(*static_cast<const CanvasDrawing*>(context), y, line);
}

}  // namespace

DrawingChoices ChooseLook(const PictureRequest& request, const Canvas& canvas, const SauceLook& sauce) {
  DrawingChoices c{};
  c.ice = Decide(request.ice, canvas.ice, sauce.known && sauce.ice);
  c.nineDots = Decide(request.nineDots, canvas.nineDots, sauce.known && sauce.nineDots);
  c.scale = request.scale < 1 ? 1 : request.scale;
  c.dosAspect = request.dosAspect;
  return c;
}

PictureOutcome WriteCanvasPicture(const PictureRequest& request, const Canvas& canvas) {
  if (const std::string damage = DamageOf(canvas); !damage.empty()) return Failed(request.file, damage);
  // The record only settles what the options and the file leave open; a pipe cannot be read
  // twice, so its record is not known here.
  SauceLook fromSauce{};
  // The record is read only if at least one of ice, nine dots or the font is still undecided.
  const bool open = (request.ice == Choice::kFromSauce && canvas.ice == Said::kNothing) ||
                    (request.nineDots == Choice::kFromSauce && canvas.nineDots == Said::kNothing) ||
                    (request.font.empty() && !canvas.hasFont && canvas.fontName.empty());
  if (open) {
    std::string tail, error;
    bool seekable = false;
    // A failed or unseekable read leaves fromSauce zeroed: not known, and with no font name.
    if (ReadShownFileTail(request.file, kSauceTailBytes, false, tail, seekable, error))
      fromSauce = SauceLookOf(FindSauce(tail));
  }
  DrawingChoices choices = ChooseLook(request, canvas, fromSauce);
  PictureOutcome outcome{};
  CanvasFont carried{};
  // egaLines is filled here, after ChooseLook and before PrepareDrawing, because PrepareDrawing
  // reads it for the aspect.
  const Glyphs glyphs = ChooseGlyphs(request, canvas, fromSauce, carried, choices.egaLines, outcome.notice);

  CanvasDrawing drawing;
  PrepareDrawing(canvas, glyphs, choices, drawing);
  // The product is taken in long. For example, 1024 columns at 9 pixels and scale 8 gives a width
  // of 73728, which passes only if the height is under 14564.
  if (static_cast<long>(drawing.width) * drawing.height > kPixelLimit) {
    outcome.failure = host::ShownText(request.file) + ": the picture would be " + std::to_string(drawing.width) + "x" +
                      std::to_string(drawing.height) + " pixels, more than packshot draws";
    return outcome;
  }
  std::string error;
  const host::DeflateEffort effort = request.smallest ? host::DeflateEffort::kSmallest : host::DeflateEffort::kQuick;
  // The packed drawer is offered only when DrawsPacked holds; otherwise only byte-per-pixel lines
  // are drawn.
  const host::PixelLines lines{DrawLine, DrawsPacked(drawing) ? DrawPackedLine : nullptr, &drawing};
  // Over 256 colours, the picture is written as RGB. TextRowLines is 0 under the 4:3 stretch.
  const bool written =
      drawing.colours.rgb
          ? host::WriteRgbPng(request.out, drawing.width, drawing.height, TextRowLines(drawing), effort, lines, error)
          : host::WriteIndexedPng(request.out, drawing.width, drawing.height, TextRowLines(drawing), effort,
                                  drawing.colours.table.data(), static_cast<int>(drawing.colours.table.size()), lines,
                                  error);
  // A write failure names the output file, not the art file.
  if (!written) outcome.failure = host::ShownText(request.out) + ": " + error;
  return outcome;
}

}  // namespace shot
