// Reading an art source: a legend of colour keys, a glyph layer and a colour layer.
//
//   @legend              one key a line: a character, the attribute in hex, then free words
//                        (any printable ASCII but space, and # which opens a comment)
//   w 0F white on black
//   @glyphs              25 lines: the picture as UTF-8, one glyph of the PC character set a cell
//   @colours             25 lines: one legend key a cell; a space leaves that cell undrawn
//
// Outside the layers, empty lines and lines starting with # are comments. A layer is the 25 lines
// after its header, read verbatim (a # there is art); it ends early at the end of the file or at a
// line that is just a section header. Short lines are padded: with blanks in the glyph layer and
// with undrawn cells in the colour layer, so trailing spaces never matter. Because an image can
// only leave the end of a row alone, an undrawn cell followed by a drawn one on the same row is an
// error, as is a glyph without a colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/artc/picture.h"

namespace artc {

struct SourceResult {
  Picture picture;
  std::vector<std::string> errors;  // "line N: ..."; the picture is usable only when empty
};

SourceResult ReadArtSource(std::string_view text);

}  // namespace artc
